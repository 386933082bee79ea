require_relative '../test_helper'
require_relative '../report_dialog_session'
require_relative '../png_files'
require 'open3'

# A heading typed in Cyrillic into the Create Report dialog's heading box, as a user types it (each
# character as its UTF-8 bytes, one key each): the box gives it back and shows it in its own letters (its
# picture compared with a reviewed one), the heading's global holds it after Create, and the PDF has it.
# In a child interpreter, since the dialog's modal loop runs there.
class ReportHeadingAnyScriptTest < Minitest::Test
  HEADING = 'Заголовок отчёта'
  REFERENCE = File.join(__dir__, 'references', 'heading_box_cyrillic.png')

  def session(out, picture)
    ReportDialogSession::PRELUDE + <<~RUBY
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{out.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', 'heading.pdf')
      steps = [
        -> { page(#{ReportDialogSession::PAGES.index('PDF Text Formatting')}) },
        -> { type_over('heading_text', #{HEADING.inspect}) },
        lambda do
          box = ZlnTestUi.find_window(sid: 'heading_text')
          puts 'box ' + ZlnTestUi.window_info(box)[:text].inspect
          ZlnTestUi.render_window_to_png(box, #{picture.inspect})
          ZlnTestUi.queue_click(sid: 'create_3dpdf')
        end,
        lambda do
          # Globals cross into Ruby as their bytes.
          puts 'global ' + String.new(dll.dll_call_get_global_String('tplan_report_heading'), encoding: 'UTF-8').inspect
          ZlnTestUi.queue_close(class: 'Czlr2pdfDlg')
        end
      ]
      ZlnTestUi.queue_callback('start') { run_steps(steps) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
  end

  def test_a_heading_typed_in_cyrillic_is_shown_kept_and_reported
    out = File.join(ZLN_TEST_ROOT, 'heading')
    FileUtils.mkdir_p(out)
    picture = File.join(out, 'heading_box.png')
    stdout, err, status = ZlnTestEnv.run_child(session(out, picture), library: 'zln_tarnplan_test')
    assert status.success?, err
    assert_equal HEADING.inspect, stdout[/^box (.*)$/, 1], 'the box gives back what was typed'
    assert_nil PngFiles.reference_mismatch(picture, REFERENCE), 'the box shows the heading in Cyrillic letters'
    assert_equal HEADING.inspect, stdout[/^global (.*)$/, 1], 'the global holds the heading'
    text, = Open3.capture2('pdftotext', File.join(out, 'heading.pdf'), '-')
    assert_includes text.force_encoding('UTF-8'), HEADING, 'the PDF has the heading'
    assert_empty err.lines.grep(/\*\*\* ERROR/)
  end
end
