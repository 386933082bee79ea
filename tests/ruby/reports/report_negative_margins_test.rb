require_relative '../test_helper'
require_relative '../report_dialog_session'
require 'open3'

# Margins below 0 that scripts, a saved model or a settings file hand the Create Report dialog (its boxes
# take no such margin typed): the dialog takes them as 0 and says so when it opens, and the report made
# then, or by the scripts with no dialog, has every word of a report with the usual margins, each on its
# page. Margins that exactly fill the page get the dialog's own message and no report. On the default
# Letter page, 11 inches high.
class ReportNegativeMarginsTest < Minitest::Test
  SIDES = %w[left right top bottom].freeze
  # The margins each report starts with (nil: the default), by its file's name.
  SET = { 'base' => {}, 'top5' => { 'top' => -5.0 }, 'top3' => { 'top' => -3.0, 'bottom' => 10.0 } }.freeze

  def setup
    @out = Dir.mktmpdir('negative_margins_', ZLN_TEST_ROOT)
  end

  def set_margins(name)
    SET[name].map { |side, inches| "dll.dll_call_set_global_double('rzlreports_#{side}_margin', #{inches})" }.join("\n")
  end

  # Each report's words, sorted, and those that stand beyond their page's edges.
  def words(pdf)
    html, = Open3.capture2('pdftotext', '-bbox', pdf, '-')
    all = []
    off = []
    html.scan(%r{<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>}m).each.with_index(1) do |(width, height, page), n|
      page.scan(/<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)">([^<]*)</) do |x0, y0, x1, y1, word|
        all << word
        off << "page #{n}: #{word}" if x0.to_f < -0.01 || y0.to_f < -0.01 || x1.to_f > width.to_f + 0.01 || y1.to_f > height.to_f + 0.01
      end
    end
    [all.sort, off]
  end

  def assert_every_word_on_the_page(base, name)
    pdf = File.join(@out, "#{name}.pdf")
    assert File.exist?(pdf), "#{name}: a report is made"
    all, off = words(pdf)
    assert_empty off, "#{name}: no word beyond the page"
    # A table over several pages repeats its head on each.
    assert_equal words(File.join(@out, "#{base}.pdf")).first.uniq, all.uniq,
                 "#{name}: every word of the report with the usual margins"
  end

  def dialog_session
    ReportDialogSession.opening(@out, 'base.pdf') + <<~RUBY
      sides = #{SIDES.inspect}
      box = ->(side) { ZlnTestUi.find_window(class: 'Edit', within: ZlnTestUi.find_window(sid: side + '_margin')) }
      error_dialog = lambda do
        ZlnTestUi.find_windows(class: '#32770').find { |w| ZlnTestUi.window_info(w)[:visible] && ZlnTestUi.window_info(w)[:text].include?('Error') }
      end
      # The error shown, if any, is answered; then what the report takes, the boxes show and the PDFs made.
      state = lambda do |label|
        dialog = error_dialog.call
        told = dialog && ZlnTestUi.window_info(ZlnTestUi.find_window(id: 12044, within: dialog))[:text]
        ZlnTestUi.queue_click(text: 'OK', within: dialog) if dialog
        p [label, told, sides.map { |side| dll.dll_call_get_global_double("rzlreports_\#{side}_margin") },
           (sides.map { |side| ZlnTestUi.window_info(box.call(side))[:text] } if box.call('top')),
           Dir.children(#{@out.inspect}).grep(/\\.pdf\\z/).sort.map { |f| [f, File.binread(File.join(#{@out.inspect}, f)).hash] }]
      end
      create = -> { ZlnTestUi.queue_click(sid: 'create_3dpdf') }
      run_in_dialog(dll, [create])
      #{set_margins('top5')}
      dll.dll_call_set_global_String('tplan_report_file_name', 'top5.pdf')
      run_in_dialog(dll, [-> { state.call('top5 opened') }, create])
      #{set_margins('top3')}
      dll.dll_call_set_global_String('tplan_report_file_name', 'top3.pdf')
      run_in_dialog(dll, [
        -> { state.call('top3 opened') },
        -> { page(#{ReportDialogSession::PAGES.index('PDF Page Layout')}) },
        -> { ZlnTestUi.queue_click(sid: 'radio_tab_2') },
        -> { state.call('top3 shown') },
        create,
        -> { state.call('top3 made'); type_over(box.call('top'), '5.5') },
        -> { type_over(box.call('bottom'), '5.5') },
        create,
        -> { state.call('filled') },
        -> { state.call('after') }
      ])
    RUBY
  end

  def test_the_dialog_takes_margins_below_zero_as_zero_and_refuses_margins_that_fill_the_page
    stdout, err, status = ZlnTestEnv.run_child(dialog_session, library: 'zln_tarnplan_test')
    assert status.success?, err
    shown = stdout.lines.grep(/\A\[/).to_h { |line| eval(line).then { |s| [s[0], s[1..]] } } # rubocop:disable Security/Eval
    assert_match(/\A Margins below 0 taken as 0\.  top -5\.000000\r\n/, shown['top5 opened'][0].to_s, 'said when the dialog opens')
    assert_equal 0.0, shown['top5 opened'][1][2]
    assert_match(/\A Margins below 0 taken as 0\.  top -3\.000000\r\n/, shown['top3 opened'][0].to_s)
    assert_equal [[0.0, 10.0], %w[0.00 10.00]], shown['top3 shown'][1..2].map { |set| set[2..] }, 'the margins tab shows 0'
    %w[top5 top3].each { |name| assert_every_word_on_the_page('base', name) }
    assert_match(/\A Margins too great for page height\.  396 396 >= 792 points\r\nResetting to default margins\./,
                 shown['filled'][0].to_s, "margins that fill the page get the dialog's own message")
    assert_equal shown['top3 made'][3], shown['after'][3], 'no report in that click, the earlier PDF kept byte for byte'
    assert_equal [0.5, 0.5, 0.25, 0.25], shown['after'][1], 'the margins back to their defaults'
    assert_empty err.lines.grep(/QUILLPRESS/), "the converter refused nothing: #{err}"
    assert_equal 3, err.scan(/\*\*\* ERROR: /).size, 'two notes of margins taken as 0 and one refusal'
  end

  # The scripts make the reports themselves, with no dialog: the margins below 0 reach the converter as 0.
  def test_reports_made_by_the_scripts_keep_every_word_on_the_page
    code = <<~RUBY
      ENV['QUILLPRESS_OPENER'] = ''
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{@out.inspect})
    RUBY
    SET.each_key do |name|
      code += "#{set_margins(name)}\ndll.dll_call_set_global_String('tplan_report_file_name', '#{name}.pdf')\n" \
              "p ['#{name}', tplan_create_report]\n"
    end
    stdout, err, status = ZlnTestEnv.run_child(code, library: 'ZLN_Tarnplan_20_2010')
    assert status.success?, err
    assert_empty err.lines.grep(/ERROR/), err
    assert_equal SET.keys, stdout.lines.grep(/\A\[/).map { |line| eval(line).first } # rubocop:disable Security/Eval
    %w[top5 top3].each { |name| assert_every_word_on_the_page('base', name) }
  end
end
