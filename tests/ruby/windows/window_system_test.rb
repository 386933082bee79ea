require_relative '../test_helper'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')
require File.join(ZlnTestEnv::LIB_DIR, 'zln_test_ui')

# Modal loops of the window system driven from Ruby through the scripted user of zln_test_ui; the
# library and zln_test_ui share the one window system of the process.
class WindowSystemTest < Minitest::Test
  IDOK = 1
  IDCANCEL = 2
  VK_UP = 0x26

  def setup
    ZlnTestUi.reset
  end

  def test_scripted_click_ends_the_loop_after_a_callback_called_the_library_from_inside_it
    dll = ZLN_Tarnplan.new
    seen = nil
    ZlnTestUi.queue_callback('call the library') do
      dialog = ZlnTestUi.find_window(text: 'Probe')
      seen = {
        debug: dll.dll_call_is_debug,
        dialog_active: ZlnTestUi.window_info(dialog)[:active],
        host_enabled: ZlnTestUi.window_info(ZlnTestUi.host_window)[:enabled],
        loops_ended: ZlnTestUi.modal_records.size
      }
    end
    ZlnTestUi.queue_click(text: 'OK')
    assert_equal IDOK, ZlnTestUi.run_probe_dialog('Probe', [IDOK, IDCANCEL])
    assert_equal({ debug: false, dialog_active: true, host_enabled: false, loops_ended: 0 }, seen)
    records = ZlnTestUi.modal_records
    assert_equal 1, records.size
    assert_equal 'Probe', records[0][:title]
    assert_equal 'ended', records[0][:how]
    assert ZlnTestUi.window_info(ZlnTestUi.host_window)[:enabled]
    assert_includes ZlnTestUi.record, 't=0 callback: call the library'
  end

  def test_loop_with_nothing_queued_ends_by_cancel_and_says_so
    assert_equal IDCANCEL, ZlnTestUi.run_probe_dialog('Idle', [IDOK])
    assert_equal 'cancelled when idle', ZlnTestUi.modal_records.last[:how]
    assert(ZlnTestUi.record.any? { |line| line.include?('modal loop of "Idle": nothing left to do') })
  end

  def test_error_in_a_callback_comes_out_after_the_loop_ends
    ZlnTestUi.queue_callback('fail') { raise ArgumentError, 'from the callback' }
    ZlnTestUi.queue_click(id: 7)
    error = assert_raises(ArgumentError) { ZlnTestUi.run_probe_dialog('Failing', [7]) }
    assert_equal 'from the callback', error.message
    assert_equal 7, ZlnTestUi.modal_records.last[:result]
    assert_empty ZlnTestUi.pending_actions
  end

  def test_time_keys_and_the_message_log_from_inside_a_loop
    ZlnTestUi.queue_advance(1500)
    ZlnTestUi.queue_key(VK_UP, ZlnTestUi::CONTROL)
    keys = nil
    ZlnTestUi.queue_callback('read the log') do
      dialog = ZlnTestUi.find_window(text: 'Keys')
      keys = ZlnTestUi.message_log(dialog).map(&:first).grep(/KEY/)
    end
    assert_equal IDCANCEL, ZlnTestUi.run_probe_dialog('Keys', [])
    assert_equal 1500, ZlnTestUi.now
    assert_equal %w[WM_KEYDOWN WM_KEYDOWN WM_KEYUP WM_KEYUP], keys
    assert_raises(ArgumentError) { ZlnTestUi.queue_click('not a window') }
    assert_raises(ArgumentError) { ZlnTestUi.queue_answer(:telegram, 1) }
  end
end
