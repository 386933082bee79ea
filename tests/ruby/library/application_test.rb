require_relative '../test_helper'

# The library started and initialised the way the extension's scripts do it: the host with a model from
# its JSON file, the library required, then dll_call_init with its five arguments. Each case runs in its
# own interpreter, since initialisation changes process-wide state.
class ApplicationTest < Minitest::Test
  def run_script(code, library: 'ZLN_Tarnplan_20_2010')
    out, err, status = ZlnTestEnv.run_child("HostSim.load_model('garden_shed')\n" \
                                            "require #{File.join(ZlnTestEnv::LIB_DIR, library).inspect}\n#{code}")
    assert status.success?, err
    [out, err]
  end

  def test_partner_edition_initialisation
    out, err = run_script(<<~RUBY, library: 'Qadro_5D_20_2010')
      dll = Qadro_5D.new
      p dll.dll_call_init('', 'x', 'Qadro 5D', 2, '23.0')
      p dll.dll_call_set_unit(7)
      dll.dll_call_preset_global_int('iapp_profile_value', 'p', 5, 0)
      dll.dll_call_set_global_int('iapp_profile_value', 9)
      puts Dir.children(ENV['ZLN_APPDATA']).sort.inspect
    RUBY
    # The product's folder, and the ready-made components' folder that the library makes when it loads.
    assert_equal "true\ntrue\n[\"Qadro Limited\", \"ZLN\"]\n", out
    assert_includes err, 'II: 22 Qadro 5D (Qadro 5D)'
    assert_includes err, 'GET_APPLICATION_DATA: appl_number: 22 CODE: 22 NAME: Qadro 5D'
    assert_includes err, 'REPORT: after SetRegistryKey  m_pszRegistryKey: Qadro Limited (m_pszAppName: Qadro_5D)'
  end

  def test_an_unknown_edition_is_reported_and_the_call_still_succeeds
    out, err = run_script(<<~RUBY)
      dll = ZLN_Tarnplan.new
      p dll.dll_call_init('', nil, 'tarnplan', 0, '20.0')
    RUBY
    assert_equal "true\n", out
    assert_equal 37, err.scan(/II: \d+ .*\(tarnplan\)$/).size
    assert_match(/\*\*\* ERROR: Cannot find application_data for: tarnplan$/, err)
    assert_includes err, 'after SetRegistryKey  m_pszRegistryKey: Zelnor Systems (m_pszAppName: )'
  end

  def test_arguments_are_converted_as_ruby_gives_them
    out, err = run_script(<<~RUBY)
      dll = ZLN_Tarnplan.new
      p dll.dll_call_init(:Mod, 1.5, 'Tarnplan', '3', 23)
      p dll.dll_call_set_unit('1')
      begin
        dll.dll_call_init('', '', 'Tarnplan', 0)
      rescue ArgumentError => e
        puts e.message
      end
    RUBY
    assert_equal "true\ntrue\nwrong number of arguments (given 4, expected 5)\n", out
    assert_includes err, 'm_pszRegistryKey: Zelnor Systems (m_pszAppName: Tarnplan)'
  end
end
