require_relative '../test_helper'

# The tools' browser methods called from Ruby, each run in a child interpreter of its own, since
# "a component browser was created" holds for the rest of a process once it is true.
class ToolSetTest < Minitest::Test
  PRELUDE = <<~RUBY
    require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
    dll = ZLN_Tarnplan.new
    dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
    observers = lambda do
      ExtensionScripts.calls.map(&:first).select { |name| name.to_s.end_with?('_place_adjacent_observers') }
    end
  RUBY

  def run_tools(code)
    out, err, status = ZlnTestEnv.run_child(PRELUDE + code, library: 'ZLN_Tarnplan_20_2010')
    assert status.success?, err
    refute_includes err, 'not built yet'
    out
  end

  def test_without_a_browser_reload_clears_the_observers_and_redisplay_sets_none
    out = run_tools(<<~RUBY)
      ExtensionScripts.clear
      p dll.dll_call_redisplay_selection
      p observers.call
      p dll.dll_call_reload_selection
      p observers.call
      p dll.dll_call_set_in_adjacent_place_command(true)
    RUBY
    assert_equal "true\n[]\ntrue\n[:clear_place_adjacent_observers]\ntrue\n", out
  end

  def test_a_browser_opened_and_closed_still_counts_as_created
    out = run_tools(<<~RUBY)
      dll.dll_call_select_component
      browser = ZlnTestUi.find_windows(class: '#32770').find do |w|
        ZlnTestUi.window_info(w)[:text].end_with?(' - Select SketchUp Component to Place')
      end
      ZlnTestUi.queue_click(id: 2, within: browser)
      ZlnTestUi.perform_actions
      p ZlnTestUi.window_info(browser).nil?
      ExtensionScripts.clear
      p dll.dll_call_reload_selection
      p observers.call
      p dll.dll_call_redisplay_selection
      p observers.call
      # The closed browser is gone: the flag goes nowhere.
      p dll.dll_call_set_in_adjacent_place_command(1)
    RUBY
    assert_equal "true\ntrue\n[]\ntrue\n[:set_place_adjacent_observers]\ntrue\n", out
  end
end
