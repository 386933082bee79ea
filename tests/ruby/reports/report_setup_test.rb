require_relative '../test_helper'

# The report set-up command as the attribute dialogs run it for the extension's scripts: choosing a type
# sets the attribute's options and enables those that apply; the attribute report's Add stores an
# area-by-material entry for the material chosen. In a child interpreter, since the library is
# initialised there and its dialogs run their own loops.
class ReportSetupTest < Minitest::Test
  def test_choosing_a_type_in_the_attribute_dialog_sets_its_options
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      dll.dll_call_set_global_int('izl_add_attr_format', 0)
      show = lambda do
        enabled = %w[multi_line decimals blank_if_zero show_total].map do |sid|
          ZlnTestUi.window_info(ZlnTestUi.find_window(sid: sid))[:enabled]
        end
        p [dll.dll_call_get_global_int('izl_add_attr_idecimals'), dll.dll_call_get_global_int('izl_add_attr_just'), enabled]
      end
      ZlnTestUi.queue_callback('opened as Text', &show)
      ZlnTestUi.queue_choose({ sid: 'format' }, 'Currency')
      ZlnTestUi.queue_callback('Currency', &show)
      ZlnTestUi.queue_click(text: 'Cancel')
      dll.dll_call_load_dialog('tplan_edit_attribute')
    RUBY
    assert status.success?, err
    assert_equal ['[-1, 0, [true, false, false, false]]', '[2, 1, [false, true, true, true]]'], out.lines.map(&:chomp)
  end

  def test_an_area_by_material_entry_is_added_from_the_attribute_report
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      wall = Sketchup.active_model.materials.add('Wall1')
      def wall.display_name = 'Wall 1'
      Sketchup.active_model.materials.add('Roof')
      ZlnTestUi.queue_click(text: 'Add')
      ZlnTestUi.queue_choose({ sid: 'material' }, 'Roof')
      ZlnTestUi.queue_click(text: 'OK')
      ZlnTestUi.queue_callback('stored') do
        p [dll.dll_call_get_global_int('itplan_area_matls'), dll.dll_call_get_global_String('szl_area_matl_0'),
           dll.dll_call_get_global_String('szl_area_matl_name_0')]
      end
      ZlnTestUi.queue_click(text: 'Cancel')
      dll.dll_call_load_dialog('tplan_attribute_report')
    RUBY
    assert status.success?, err
    assert_equal ['[1, "Roof", "Roof"]'], out.lines.map(&:chomp)
  end
end
