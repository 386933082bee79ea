require_relative '../test_helper'

# The component browser opened from Ruby as the extension's scripts open it: every call makes a new
# window, the report method enables Place on the newest, and Close takes a window away.
class ComponentBrowserTest < Minitest::Test
  def test_two_browsers_place_enabled_and_close_takes_one_away
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      browsers = lambda do
        ZlnTestUi.find_windows(class: '#32770').select do |w|
          ZlnTestUi.window_info(w)[:text].end_with?(' - Select SketchUp Component to Place')
        end
      end
      p dll.dll_call_select_component
      first = browsers.call
      p dll.dll_call_select_component
      newest = (browsers.call - first).first
      p browsers.call.size
      place = ZlnTestUi.find_window(id: 31020, within: newest)
      p ZlnTestUi.window_info(place)[:enabled]
      dll.dll_call_display_component
      p ZlnTestUi.window_info(place)[:enabled]
      ZlnTestUi.queue_click(id: 2, within: newest)
      ZlnTestUi.perform_actions
      p browsers.call.size
      p ZlnTestUi.window_info(newest).nil?
    RUBY
    assert status.success?, err
    assert_equal "true\ntrue\n2\nfalse\ntrue\n1\ntrue\n", out
    refute_includes err, 'Component browser not available'
    refute_includes err, 'not built yet: dll_call_select_component'
  end
end
