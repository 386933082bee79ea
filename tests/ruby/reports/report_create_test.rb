require_relative '../test_helper'
require 'open3'

# The Create Report dialog used as a user uses it, through the real Ruby and the simulated host: the
# output name typed in the bottom strip, Create in the other strip, and the PDF the converter made with
# the texts the dialog's text page holds. In a child interpreter, since the dialog's modal loop runs there.
class ReportCreateTest < Minitest::Test
  def session(out)
    <<~RUBY
      require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
      dll = ZLN_Tarnplan.new
      ExtensionScripts.library = dll
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{out.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', 'Old.CSV')
      dll.dll_call_set_global_String('tplan_report_title', 'Garden Shed Report')
      dll.dll_call_set_global_String('tplan_report_intro', 'Sample introduction of the shed.')
      dll.dll_call_set_global_String('tplan_report_body', 'Body text after the table.')
      dll.dll_call_set_global_int('i3dpdf_create_mode', 0)
      # The library waits for the converter it starts when the report is to be shown.
      dll.dll_call_set_global_bool('btplan_launch_report', true)
      text = ->(sid) { ZlnTestUi.window_info(ZlnTestUi.find_window(sid: sid))[:text] }
      ZlnTestUi.queue_callback('strips') { p ['strips', text.call('report_file_name'), text.call('create_3dpdf')] }
      ZlnTestUi.queue_click(sid: 'report_file_name')
      ZlnTestUi.queue_key('A'.ord, ZlnTestUi::CONTROL)
      ZlnTestUi.queue_typing('Shed.pdf')
      ZlnTestUi.queue_click(sid: 'create_3dpdf')
      ZlnTestUi.queue_callback('made') do
        p ['made', dll.dll_call_get_global_String('tplan_report_file_name'), File.file?(File.join(#{out.inspect}, 'Shed.pdf'))]
        if ENV['ZLN_KEEP_CREATE_PICTURE']
          ZlnTestUi.render_window_to_png(ZlnTestUi.find_window(class: 'Czlr2pdfDlg'), ENV['ZLN_KEEP_CREATE_PICTURE'])
        end
      end
      ZlnTestUi.queue_close(class: 'Czlr2pdfDlg')
      dll.dll_call_load_dialog('tplan_report_tabs')
      p ExtensionScripts.calls.map(&:first).count(:tplan_create_report)
    RUBY
  end

  def test_create_in_the_strip_makes_the_pdf_named_in_the_other_strip
    out = File.join(ZLN_TEST_ROOT, 'created')
    FileUtils.mkdir_p(out)
    stdout, err, status = ZlnTestEnv.run_child(session(out), library: 'zln_tarnplan_test')
    assert status.success?, err
    lines = stdout.lines.map(&:chomp)
    assert_equal '["strips", "Old.pdf", "Create PDF"]', lines[0], 'a ".csv" name is shown as ".pdf"'
    assert_equal '["made", "Shed.pdf", true]', lines[1], 'the typed name is the report made'
    assert_equal '1', lines[2], 'one report for one click'
    pdf = File.join(out, 'Shed.pdf')
    assert File.binread(pdf, 5) == '%PDF-', 'a PDF file'
    text, = Open3.capture2('pdftotext', '-layout', pdf, '-')
    # The introduction and body go through the text page's rich-text items, which the page loads.
    ['Garden Shed Report', 'Sample introduction of the shed.', 'Body text after the table.'].each do |part|
      assert_includes text, part
    end
    refute_includes err, 'dc_report_setup command not known'
  end
end
