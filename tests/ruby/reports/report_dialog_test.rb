require_relative '../test_helper'

# The Create Report dialog opened as the extension's scripts open it, through the real Ruby with the
# simulated host, in a child interpreter since its modal loop runs there.
class ReportDialogTest < Minitest::Test
  SESSION = <<~RUBY
    require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
    dll = ZLN_Tarnplan.new
    dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
    HostSim.load_model(#{File.join(ZlnTestEnv::SOURCE_DIR, 'tests/fixtures/report_dialogs/scenes.json').inspect})
    dll.dll_call_set_global_int('i3dpdf_buttons', 2)
    open_once = lambda do |label|
      ZlnTestUi.queue_callback(label) do
        dialog = ZlnTestUi.find_window(class: 'Czlr2pdfDlg')
        state = dll.zln_test_report_dialog_state
        info = ZlnTestUi.window_info(dialog)
        remake = ZlnTestUi.window_info(ZlnTestUi.find_window(id: 41002, within: dialog))
        p [label, state['open'], info[:text], remake[:visible], remake[:enabled]]
        p [label, state['model_pages'], state['buttons']]
        p [label, File.basename(dll.dll_call_get_global_String('szlreports_temp_image')),
           state['saved_model_image_path'] == dll.dll_call_get_global_String('szlreports_temp_image'),
           File.file?(state['saved_model_image_path'])]
        p [label, 'nested', dll.dll_call_load_dialog('tplan_report_tabs'), ZlnTestUi.window_info(dialog)[:visible]]
      end
      ZlnTestUi.queue_close(class: 'Czlr2pdfDlg')
      p [label, 'answer', dll.dll_call_load_dialog('tplan_report_tabs'), dll.zln_test_report_dialog_state['open']]
    end
    open_once.call('first')
    picture = dll.zln_test_report_dialog_state['saved_model_image_path']
    File.delete(picture)
    Dir.mkdir(picture)
    File.write(File.join(picture, 'inside.txt'), 'x')
    batch = File.join(File.dirname(picture), 'Tarnplan')
    FileUtils.mkdir_p(batch)
    File.write(File.join(batch, 'batch_file.txt'), 'x')
    open_once.call('in use')
    p ExtensionScripts.calls.map(&:first).select { |name| %i[get_model_pages save_model_image].include?(name) }
  RUBY

  def test_a_scripted_session_opens_reads_the_model_refuses_a_nested_open_and_cancels
    out, err, status = ZlnTestEnv.run_child(SESSION, library: 'zln_tarnplan_test')
    assert status.success?, err
    lines = out.lines.map(&:chomp)
    caption = ' Options for Tarnplan Reports and other tools'
    assert_equal "[\"first\", true, #{caption.inspect}, false, false]", lines[0]
    assert_equal '["first", ["Front", "Back"], [["Front view", "Front", 1, 80, 20, 10, 30]]]', lines[1]
    assert_equal '["first", "ZLN_tplan_report_image.jpg", true, true]', lines[2]
    assert_equal '["first", "nested", 1, true]', lines[3]
    assert_equal '["first", "answer", 1, false]', lines[4]
    assert_equal "[\"in use\", true, #{caption.inspect}, false, true]", lines[5], 'the batch file enables the remake'
    assert_equal '["in use", "ZLN_tplan_report_image_1.jpg", true, true]', lines[7]
    assert_equal '["in use", "answer", 1, false]', lines[9]
    assert_equal '[:get_model_pages, :save_model_image, :get_model_pages, :save_model_image]', lines[10]
    assert_includes err, 'Report dialog already open'
  end
end
