require_relative '../test_helper'

# The attribute report's methods as the extension's scripts call them, in a child interpreter, since the
# library is initialised there and its dialogs run their own loops.
class AttributeDialogsTest < Minitest::Test
  def test_rows_of_the_report_list_round_trip_while_the_dialog_is_open
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      box = %w[tplan_attribute_report report_list]
      ZlnTestUi.queue_callback('rows') do
        before = dll.dll_call_selection_list_box(*box, 'get_count', 0, nil)
        p [dll.dll_call_selection_list_box(*box, 'set', 1, 'walls') - before,
           dll.dll_call_selection_list_box(*box, 'set', 0, 'roof') - before,
           dll.dll_call_selection_list_box(*box, 'get_count', 0, nil) - before]
        p [dll.dll_call_selection_list_box(*box, 'get_string', before, nil),
           dll.dll_call_selection_list_box(*box, 'get_check', before, nil),
           dll.dll_call_selection_list_box(*box, 'get_check', before + 1, nil)]
        dll.dll_call_selection_list_box(*box, 'set_check', before + 1, true)
        p dll.dll_call_selection_list_box(*box, 'get_check', before + 1, nil)
        p dll.dll_call_selection_list_box('tplan_attribute_report', 'list_box_2', 'get_count', 0, nil)
      end
      ZlnTestUi.queue_click(text: 'Cancel')
      dll.dll_call_load_dialog('tplan_attribute_report')
      p dll.dll_call_selection_list_box(*box, 'get_count', 0, nil)
    RUBY
    assert status.success?, err
    assert_equal ['[0, 1, 2]', '["walls", true, false]', 'true', 'nil', 'nil'], out.lines.map(&:chomp)
    assert_includes err, 'Dialog item not found: tplan_attribute_report list_box_2'
    assert_includes err, 'Dialog not found: tplan_attribute_report report_list'
  end

  # A client's name shown in place of the maker's leaves the profile where the library started it.
  def test_the_profile_stays_in_its_folder_when_a_client_is_set
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      dll.dll_call_preset_global_int('itest_probe', 2, 5, 0)
      dll.dll_call_set_global_int('itest_probe', 7)
      dll.dll_call_set_global_String('szlreports_author', 'Acme Ltd')
      dll.dll_call_set_global_String('tplan_project_title', 'Acme Sheds')
      p dll.dll_call_set_client
      dll.dll_call_set_global_int('itest_probe', 9)
      Dir.chdir(ENV['ZLN_APPDATA']) { p Dir.glob('**/*').sort }
      puts File.read(File.join(ENV['ZLN_APPDATA'], 'Zelnor Systems', 'Profile.ini'))[/itest_probe=\\d+/]
    RUBY
    assert status.success?, err
    # Beside the profile only the ready-made components' folders, which the library makes when it loads.
    assert_equal ['true', '["ZLN", "ZLN/Warehouse_Components", "ZLN/Warehouse_Components/URL_Images", ' \
                  '"Zelnor Systems", "Zelnor Systems/Profile.ini"]', 'itest_probe=9'], out.lines.map(&:chomp)
  end
end
