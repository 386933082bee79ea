require_relative '../test_helper'

# The ready-made components dialog opened while the maker's server cannot be reached: the user is told
# once that the list could not be fetched, and why, and Place waits for something to place. In a child
# interpreter, since the library is initialised there.
class ReadyComponentsTest < Minitest::Test
  def test_without_a_server_the_user_is_told_once_why_and_place_is_disabled
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      require #{File.join(ZlnTestEnv::LIB_DIR, 'zln_test_ui').inspect}
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      # Nothing listens on the discard port of this machine.
      dll.dll_call_preset_global_String('scomm_server_address', 'p', 'http://127.0.0.1:9/', 0)
      HostSim.load_model('garden_shed')
      told = []
      ZlnTestUi.queue_callback('the error') do
        box = ZlnTestUi.find_windows(class: '#32770').find { |w| ZlnTestUi.window_info(w)[:text].include?('Error') }
        told << ZlnTestUi.find_windows(within: box).map { |w| ZlnTestUi.window_info(w)[:text] }.join(' ')
      end
      ZlnTestUi.queue_key(0x1B)
      dll.dll_call_load_dialog('lumetra_ready_components')
      p told.size
      p told.first.include?('Could not get 3D Warehouse list.')
      p told.first.include?('onnect')
      p ZlnTestUi.modal_records.count { |r| r[:title].include?('Error') }
      p ZlnTestUi.window_info(ZlnTestUi.find_window(sid: 'place'))[:enabled]
    RUBY
    assert status.success?, err
    assert_equal %w[1 true true 1 false], out.lines.map(&:chomp)
    refute_includes err, "bool globals should start with 'b': ''"
  end
end
