require_relative '../test_helper'
require_relative '../report_dialog_session'
require 'open3'

# The Create Report dialog's margins typed as a new user types them, through the scripted user: on an A4
# landscape page with sizes in millimetres, 20 typed in the Top box (meant as millimetres; the boxes take
# inches) and Create PDF pressed tell the user that the margins are too great, put them back to their
# defaults and make no report; 1.5 typed then makes the report with that margin. In a child interpreter,
# since the dialog's modal loop runs there.
class ReportPageMarginsTest < Minitest::Test
  SIDES = %w[left right top bottom].freeze

  def session(out, picture)
    ReportDialogSession.opening(out, 'margins.pdf') + <<~RUBY
      sides = #{SIDES.inspect}
      box = ->(side) { ZlnTestUi.find_window(class: 'Edit', within: ZlnTestUi.find_window(sid: side + '_margin')) }
      # The margins the report takes, what the margins tab shows, the PDFs made and the reports run.
      state = lambda do |label|
        p [label, sides.map { |side| dll.dll_call_get_global_double("rzlreports_\#{side}_margin") },
           sides.map { |side| ZlnTestUi.window_info(box.call(side))[:text] },
           Dir.children(#{out.inspect}).grep(/\\.pdf\\z/), ExtensionScripts.calls.count { |call| call[0] == :tplan_create_report }]
      end
      error_dialog = lambda do
        ZlnTestUi.find_windows(class: '#32770').find { |w| ZlnTestUi.window_info(w)[:visible] && ZlnTestUi.window_info(w)[:text].include?('Error') }
      end
      steps = [
        -> { page(#{ReportDialogSession::PAGES.index('PDF Page Layout')}) },
        -> { ZlnTestUi.queue_click(sid: 'landscape'); ZlnTestUi.queue_click(sid: 'page_is_metric') },
        -> { ZlnTestUi.queue_choose({ sid: 'page_combo' }, 'A4') },
        -> { ZlnTestUi.queue_click(sid: 'radio_tab_2') },
        -> { state.call('before'); type_over(box.call('top'), '20') },
        -> { ZlnTestUi.queue_click(sid: 'create_3dpdf') },
        lambda do
          dialog = error_dialog.call
          p ['error', dialog && ZlnTestUi.window_info(ZlnTestUi.find_window(id: 12044, within: dialog))[:text]]
          ZlnTestUi.queue_click(text: 'OK', within: dialog) if dialog
        end,
        lambda do
          state.call('refused')
          ZlnTestUi.render_window_to_png(ZlnTestUi.find_window(class: 'Czlr2pdfDlg'), #{picture.inspect})
          type_over(box.call('top'), '1.5')
        end,
        -> { ZlnTestUi.queue_click(sid: 'create_3dpdf') },
        lambda do
          p ['open error', !error_dialog.call.nil?]
          state.call('made')
          puts 'args ' + dll.dll_call_get_global_String('szln_rtf_arg_file')
        end
      ]
      run_in_dialog(dll, steps)
    RUBY
  end

  def test_margins_too_great_for_the_page_are_refused_and_reset_and_margins_that_fit_make_the_report
    out = File.join(ZLN_TEST_ROOT, 'margins')
    FileUtils.mkdir_p(out)
    picture = ENV.fetch('ZLN_KEEP_MARGINS_PICTURE', File.join(out, 'margins_tab.png'))
    stdout, err, status = ZlnTestEnv.run_child(session(out, picture), library: 'zln_tarnplan_test')
    assert status.success?, err
    shown = stdout.lines.grep(/\A\[/).map { |line| eval(line) } # rubocop:disable Security/Eval
    before, error, refused, open_error, made = shown
    assert_equal 'before', before[0]
    assert_equal 'error', error[0]
    assert_match(/\A Margins too great for page height\.  1440 #{(before[1][3] * 72 + 0.49999).floor} >= 595 points\r\n/,
                 error[1].to_s, "the dialog's own message is shown")
    assert_includes error[1].to_s, "\r\nResetting to default margins."
    assert_equal ['refused', [0.5, 0.5, 0.25, 0.25], %w[0.50 0.50 0.25 0.25], [], 0], refused,
                 'the margins back to their defaults, shown in the boxes, and no report made'
    assert_equal ['open error', false], open_error
    assert_equal ['made', [0.5, 0.5, 1.5, 0.25], %w[0.50 0.50 1.50 0.25], ['margins.pdf'], 1], made
    arguments = File.read(stdout[/^args (.*)$/, 1], encoding: 'UTF-8')
    %w[PAGE_WIDTH;842 PAGE_HEIGHT;595 TOP_MARGIN;108].each do |record|
      assert_includes arguments, "*@KEY:#{record}", 'the report is made on the A4 landscape page with the typed margin'
    end
    text, = Open3.capture2('pdftotext', File.join(out, 'margins.pdf'), '-')
    assert_includes text, 'Garden Shed', 'the report has its text'
    assert_equal "\x89PNG".b, File.binread(picture, 4)
    assert_equal 1, err.scan(/\*\*\* ERROR: /).size, 'one error, for the one click with margins too great'
  end
end
