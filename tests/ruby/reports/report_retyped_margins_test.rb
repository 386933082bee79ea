require_relative '../test_helper'
require_relative '../report_dialog_session'
require 'open3'

# A margin typed again after the Create Report dialog wrote another into its box is taken as typed: Top 1,
# the Defaults button, Top 1 again makes the report with a top margin of an inch; Top 20, refused and put
# back to its default, 20 again is refused again. The refusal at Top 8.01 on an A4 landscape page states
# a sum that holds. In a child interpreter, since the dialog's modal loop runs there.
class ReportRetypedMarginsTest < Minitest::Test
  SIDES = %w[left right top bottom].freeze

  def session(out)
    ReportDialogSession.opening(out, 'retyped.pdf') + <<~RUBY
      sides = #{SIDES.inspect}
      box = ->(side) { ZlnTestUi.find_window(class: 'Edit', within: ZlnTestUi.find_window(sid: side + '_margin')) }
      error_dialog = lambda do
        ZlnTestUi.find_windows(class: '#32770').find { |w| ZlnTestUi.window_info(w)[:visible] && ZlnTestUi.window_info(w)[:text].include?('Error') }
      end
      # The error shown is answered, then, once the dialog went on, what the report takes, the top box
      # shows and the PDFs made.
      answer = lambda do |label|
        dialog = error_dialog.call
        p ['told ' + label, dialog && ZlnTestUi.window_info(ZlnTestUi.find_window(id: 12044, within: dialog))[:text]]
        ZlnTestUi.queue_click(text: 'OK', within: dialog) if dialog
      end
      state = lambda do |label|
        p [label, sides.map { |side| dll.dll_call_get_global_double("rzlreports_\#{side}_margin") },
           ZlnTestUi.window_info(box.call('top'))[:text], Dir.children(#{out.inspect}).grep(/\\.pdf\\z/).size]
      end
      create = -> { ZlnTestUi.queue_click(sid: 'create_3dpdf') }
      steps = [
        -> { page(#{ReportDialogSession::PAGES.index('PDF Page Layout')}) },
        -> { ZlnTestUi.queue_click(sid: 'landscape'); ZlnTestUi.queue_click(sid: 'page_is_metric') },
        -> { ZlnTestUi.queue_choose({ sid: 'page_combo' }, 'A4') },
        -> { ZlnTestUi.queue_click(sid: 'radio_tab_2') },
        -> { type_over(box.call('top'), '1') },
        -> { ZlnTestUi.queue_click(sid: 'margins_defaults') },
        -> { answer.call('defaults'); state.call('defaults'); type_over(box.call('top'), '1') },
        create,
        lambda do
          answer.call('made')
          state.call('made')
          puts 'args ' + File.read(dll.dll_call_get_global_String('szln_rtf_arg_file')).lines.grep(/TOP_MARGIN/).first.to_s.strip
          type_over(box.call('top'), '20')
        end,
        create,
        -> { answer.call('refused') },
        -> { state.call('refused') },
        -> { type_over(box.call('top'), '20') },
        create,
        -> { answer.call('refused again') },
        -> { state.call('refused again') },
        -> { type_over(box.call('top'), '8.01') },
        create,
        -> { answer.call('near the page') }
      ]
      run_in_dialog(dll, steps)
    RUBY
  end

  def test_a_margin_typed_again_after_the_dialog_wrote_another_is_taken
    out = File.join(ZLN_TEST_ROOT, 'retyped_margins')
    FileUtils.rm_rf(out)
    FileUtils.mkdir_p(out)
    stdout, err, status = ZlnTestEnv.run_child(session(out), library: 'zln_tarnplan_test')
    assert status.success?, err
    shown = stdout.lines.grep(/\A\[/).to_h { |line| eval(line).then { |s| [s[0], s[1..]] } } # rubocop:disable Security/Eval
    assert_equal [nil], shown['told defaults'], 'nothing refused'
    assert_equal [[0.5, 0.5, 0.5, 0.5], '0.50', 0], shown['defaults'], 'the Defaults button wrote 0.5 into the box'
    assert_equal [nil], shown['told made']
    assert_equal [[0.5, 0.5, 1.0, 0.5], '1.00', 1], shown['made'], "the inch typed again is the report's"
    assert_equal '*@KEY:TOP_MARGIN;72', stdout[/^args (.*)$/, 1], 'the converter is given a top margin of an inch'
    html, = Open3.capture2('pdftotext', '-f', '1', '-l', '1', '-bbox', File.join(out, 'retyped.pdf'), '-')
    top = html.scan(/<word xMin="[\d.]+" yMin="([\d.]+)"/).map { |(y)| y.to_f }.min
    assert_operator top, :>=, 72, 'nothing of the text stands above the inch'
    assert_operator top, :<, 72 + 36, 'the text starts below the inch, not below another margin'

    { 'refused' => 36, 'refused again' => 18 }.each do |label, bottom|
      assert_match(/\A Margins too great for page height\.  1440 #{bottom} >= 595 points\r\nResetting to default margins\./,
                   shown["told #{label}"][0].to_s, "#{label}: the 20 inches typed are the dialog's to refuse")
      assert_equal [[0.5, 0.5, 0.25, 0.25], '0.25', 1], shown[label], "#{label}: margins put back, no report made"
    end

    told = shown['told near the page'][0].to_s
    figures = told.match(/\A Margins too great for page height\.  (\d+) (\d+) >= (\d+) points\r\n/)&.captures&.map(&:to_i)
    refute_nil figures, told
    assert_equal [577, 18, 595], figures, 'the top margin of 8.01 inches and the bottom one in the points compared'
    assert_operator figures[0] + figures[1], :>=, figures[2], 'the sum the message states holds'
    assert_equal 3, err.scan(/\*\*\* ERROR: /).size, 'one error for each refused click'
  end
end
