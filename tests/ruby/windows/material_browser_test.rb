require_relative '../test_helper'
require 'open3'

# The material browser opened from Ruby as the extension's scripts open it: the user moves and sizes
# it, switches to the Map/Replace page and back, the scripts pick a material while it is open, and Esc
# ends the call; the position is in the profile and the hidden browser still answers.
class MaterialBrowserTest < Minitest::Test
  def test_a_session_saves_the_position_and_the_hidden_browser_still_answers
    appdata = Dir.mktmpdir('materials_', ZLN_TEST_ROOT)
    out, err, status = session(<<~RUBY, appdata: appdata)
      replace_list_shown = -> { ZlnTestUi.window_info(ZlnTestUi.find_window(id: 31014, within: browsers.call.first))[:visible] }
      seen = []
      ZlnTestUi.queue_move_window({ class: '#32770', visible: true }, 120, 80, 900, 560)
      ZlnTestUi.queue_choose_tab({ id: 45075 }, 1)
      ZlnTestUi.queue_callback('replace page') { seen << replace_list_shown.call }
      ZlnTestUi.queue_choose_tab({ id: 45075 }, 0)
      ZlnTestUi.queue_callback('pick') do
        seen << replace_list_shown.call
        seen << dll.dll_call_set_model_material('Glass', 'Glass')
      end
      ZlnTestUi.queue_key(0x1B)
      p dll.dll_call_select_material
      p seen
      p ZlnTestUi.window_info(browsers.call.first)[:visible]
      p dll.dll_call_set_model_material('Chrome', 'Chrome')
    RUBY
    assert status.success?, err
    assert_equal "true\n[true, false, true]\nfalse\ntrue\n", out
    assert_includes err, 'Glass  Glass'
    refute_includes err, 'not built yet: dll_call'

    ini = File.join(appdata, 'Zelnor Systems', 'Profile.ini')
    script = 'import configparser, sys; c = configparser.ConfigParser(strict=False, interpolation=None); ' \
             'c.optionxform = str; c.read(sys.argv[1], encoding="latin-1"); s = c["MaterialSelectDlg"]; ' \
             'print(s["X"], s["Y"], s["W"], s["H"])'
    read, py_err, py_status = Open3.capture3('python3', '-c', script, ini)
    assert py_status.success?, py_err
    assert_equal "120 80 900 560\n", read
  end

  # Opened again while the first call waits: the second call returns first, then the first; the
  # first browser's window is gone and the second's remains, hidden.
  def test_opening_twice_returns_both_calls_in_order
    out, err, status = session(<<~RUBY)
      returned = []
      first = nil
      ZlnTestUi.queue_callback('open again') do
        first = browsers.call
        ZlnTestUi.queue_key(0x1B)
        returned << [:second, dll.dll_call_select_material]
      end
      returned << [:first, dll.dll_call_select_material]
      p returned
      p first.size, browsers.call.size, (browsers.call & first).empty?
    RUBY
    assert status.success?, err
    assert_equal "[[:second, true], [:first, true]]\n1\n1\ntrue\n", out
  end
  private

  # Runs the code in a child interpreter with the library started as "dll" and "browsers" listing
  # the material browsers' windows; appdata, when given, is the profile's folder.
  def session(code, appdata: nil)
    ZlnTestEnv.run_child(<<~RUBY + code, library: 'ZLN_Tarnplan_20_2010')
      #{appdata ? "ENV['ZLN_APPDATA'] = #{appdata.inspect}" : ''}
      require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      browsers = lambda do
        ZlnTestUi.find_windows(class: '#32770').select do |w|
          ZlnTestUi.window_info(w)[:text].end_with?(' - Select Material to Place or Edit')
        end
      end
    RUBY
  end
end
