require_relative '../test_helper'
require_relative '../report_dialog_session'
require_relative '../png_files'

# The page set-up's live preview of a report with a logo, the toggle buttons and the 3-D image type whose
# model view was not saved, with SketchUp started in a folder that holds none of the preview's pictures:
# the toggle buttons and the 3-D placeholder are the pictures installed beside the library (the preview
# compared with a reviewed picture). In a child interpreter, since the dialog's modal loop runs there.
class ReportPreviewPicturesTest < Minitest::Test
  REFERENCE = File.join(__dir__, 'references', 'page_preview_installed_pictures.png')

  def test_the_preview_finds_its_installed_pictures_from_any_working_folder
    elsewhere = File.join(ZLN_TEST_ROOT, 'started_here')
    FileUtils.mkdir_p(elsewhere)
    picture = File.join(ZLN_TEST_ROOT, 'preview.png')
    code = ReportDialogSession::PRELUDE + <<~RUBY
      Dir.chdir(#{elsewhere.inspect})
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      def save_model_image(_path) = false
      dll.dll_call_set_global_String('tplan_logo_image_file', #{File.join(ZlnTestEnv::LIB_DIR, 'logo.png').inspect})
      dll.dll_call_set_global_int('izlreports_logo_pos', 1)
      dll.dll_call_set_global_int('izlreports_page_image_type', 3)
      dll.dll_call_set_global_bool('b3dpdf_no_toggle_buttons', false)
      steps = [
        -> { page(#{ReportDialogSession::PAGES.index('PDF Page Layout')}) },
        lambda do
          ZlnTestUi.render_window_to_png(ZlnTestUi.find_window(id: 1405), #{picture.inspect})
          ZlnTestUi.queue_close(class: 'Czlr2pdfDlg')
        end
      ]
      ZlnTestUi.queue_callback('start') { run_steps(steps) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
    _, err, status = ZlnTestEnv.run_child(code, library: 'zln_tarnplan_test')
    assert status.success?, err
    assert_nil PngFiles.reference_mismatch(picture, REFERENCE), 'the preview shows the installed pictures'
    assert_empty err.lines.grep(/\*\*\* ERROR/)
  end
end
