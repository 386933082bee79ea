require_relative '../test_helper'

# Plot to PDF started from Ruby as the extension's scripts start it, in a child interpreter, since the
# library is initialised there and the dialog runs its own loop.
class PlotToPdfTest < Minitest::Test
  def test_an_unsaved_model_plots_to_untitled_pdf_in_the_temporary_folder_with_the_defaults_kept
    picture = File.join(ZLN_TEST_ROOT, 'zltools_plot_to_pdf.png')
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      ZlnTestUi.queue_callback('look') do
        path = ZlnTestUi.window_info(ZlnTestUi.find_window(sid: 'fullpath'))
        p ZlnTestUi.render_window_to_png(path[:parent], #{picture.inspect})
        p path[:text]
      end
      ZlnTestUi.queue_click(text: 'Cancel')
      p dll.dll_call_plot_to_pdf
      p dll.dll_call_get_global_String('sdrolm_pdf_model_fullpath')
      p dll.dll_call_get_global_String('sdrolm_pdf_fullpath')
      p [dll.dll_call_get_global_int('idrolm_plot_mode'), dll.dll_call_get_global_double('rdrolm_pdf_skpout_val')]
      puts File.read(File.join(ENV['ZLN_APPDATA'], 'Zelnor Systems', 'Profile.ini'))[/sdrolm_pdf_pagesize=.*/]
    RUBY
    assert status.success?, err
    lines = out.lines.map(&:chomp)
    # Cancel ends the dialog with 2; no plot is asked for.
    assert_equal ['true', '"Untitled.pdf"', '2'], lines[0, 3]
    model = lines[3].undump
    assert model.start_with?(ENV['ZLN_TEMP']), model
    assert_equal 'Untitled.skp', File.basename(model)
    assert_equal '"Untitled.pdf"', lines[4]
    assert_equal '[0, 4.0]', lines[5]
    assert_equal 'sdrolm_pdf_pagesize=Auto Size', lines[6]
    refute_includes err, 'not built yet'
    refute_includes err, 'Cannot open DCL input file'
    assert_empty err.lines.grep(/\*\*\* ERROR/).reject { |line| line.include?('zln_dpi_factor') }
    assert File.size(picture) > 0
  end
end
