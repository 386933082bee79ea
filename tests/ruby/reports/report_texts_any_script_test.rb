require_relative '../test_helper'
require_relative '../report_dialog_session'
require 'open3'

# Report texts in any language through the Create Report dialog's text page: an introduction loaded from
# its global and one typed after it, a heading and a body typed, in Cyrillic, Greek and Chinese with an
# emoji among them; Create pressed in the output strip; every word found in the PDF. The converter draws a
# character beyond the basic plane as the replacement character, so of the emoji only this is asked: that
# it turns nothing around it into "?". In a child interpreter, since the dialog's modal loop runs there.
class ReportTextsAnyScriptTest < Minitest::Test
  LOADED_INTRO = 'Введение к отчёту. Εισαγωγή στην αναφορά.'
  # Each row: what the user does on the text page (Ruby of the session) and the words the PDF must show.
  ROWS = [
    ["type_over('heading_text', 'Заголовок Επικεφαλίδα 标题')", %w[Заголовок Επικεφαλίδα 标题]],
    [nil, %w[Введение отчёту. Εισαγωγή αναφορά.]],
    ["type_at_end('tplan_report_intro', ' 中文介绍 😀 Конец введения.')", %w[中文介绍 Конец введения.]],
    ["type_at_end('tplan_report_body', ' Текст Κείμενο 正文')", %w[Текст Κείμενο 正文]]
  ].freeze

  def session(out)
    actions = ROWS.map(&:first).compact.map { |action| "-> { #{action} }" }
    ReportDialogSession::PRELUDE + <<~RUBY
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{out.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', 'scripts.pdf')
      dll.dll_call_set_global_String('tplan_report_intro', #{LOADED_INTRO.inspect})
      steps = [-> { page(#{ReportDialogSession::PAGES.index('PDF Text Formatting')}) }, #{actions.join(', ')}]
      steps << lambda do
        box = ZlnTestUi.find_window(sid: 'tplan_report_intro')
        puts 'box ' + ZlnTestUi.rich_edit_text(box).inspect
        picture = ENV['ZLN_KEEP_TEXT_PAGE_PICTURE']
        ZlnTestUi.render_window_to_png(ZlnTestUi.find_window(class: 'Czlr2pdfDlg'), picture) if picture
        ZlnTestUi.queue_click(sid: 'create_3dpdf')
      end
      steps << -> { ZlnTestUi.queue_close(class: 'Czlr2pdfDlg') }
      ZlnTestUi.queue_callback('start') { run_steps(steps) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
  end

  def test_texts_of_any_script_reach_the_pdf_whole
    out = File.join(ZLN_TEST_ROOT, 'scripts')
    FileUtils.mkdir_p(out)
    stdout, err, status = ZlnTestEnv.run_child(session(out), library: 'zln_tarnplan_test')
    assert status.success?, err
    assert_equal "#{LOADED_INTRO} 中文介绍 😀 Конец введения.".inspect, stdout[/^box (.*)$/, 1],
                 'the box shows the loaded introduction with what was typed after it'
    text, = Open3.capture2('pdftotext', File.join(out, 'scripts.pdf'), '-')
    words = text.force_encoding('UTF-8').split
    assert_empty ROWS.flat_map(&:last) - words, 'every word in the PDF as it was typed or loaded'
    assert_empty words.grep(/\?/), 'no character became "?"'
    assert_empty err.lines.grep(/\*\*\* ERROR/)
  end
end
