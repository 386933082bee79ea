require_relative '../test_helper'

# The report set-up command as the attribute dialogs run it for the extension's scripts: an attribute
# opened from Define Attributes shows its stored settings and keeps them through OK, and choosing a type
# sets that type's settings and enables the options that apply; the attribute report's Add stores an
# area-by-material entry for the material chosen. In a child interpreter, since the library is
# initialised there and its dialogs run their own loops.
class ReportSetupTest < Minitest::Test
  def test_an_attribute_opens_with_its_stored_settings_and_a_chosen_type_sets_its_own
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
      dll = ZLN_Tarnplan.new
      ExtensionScripts.library = dll
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      model = Sketchup.active_model
      dictionary = 'zln_attribute_definitions'
      model.set_attribute(dictionary, 'zln_attr_def_0', 'area')
      { 'format' => 'Numeric', 'just' => 0, 'decimals' => 3, 'allow_report' => true }
        .each { |word, value| model.set_attribute(dictionary, "area; \#{word}", value) }
      model.set_attribute(dictionary, 'zln_attr_definitions', 1)
      show = lambda do |label|
        shown = %w[decimals just].map { |sid| ZlnTestUi.window_info(ZlnTestUi.find_window(sid: sid))[:text] }
        enabled = %w[multi_line decimals blank_if_zero show_total].map do |sid|
          ZlnTestUi.window_info(ZlnTestUi.find_window(sid: sid))[:enabled]
        end
        p [label, shown, enabled]
      end
      stored = -> { %w[format just decimals].map { |word| model.get_attribute(dictionary, "area; \#{word}") } }
      edit = lambda do
        ZlnTestUi.queue_list_click({ id: 5001 }, 'area', 0)
        ZlnTestUi.queue_click(text: 'Edit')
      end
      edit.call
      ZlnTestUi.queue_callback('opened') { show.call('opened') }
      ZlnTestUi.queue_click(text: 'OK')
      ZlnTestUi.queue_callback('kept') { p ['kept', stored.call] }
      edit.call
      ZlnTestUi.queue_choose({ sid: 'format' }, 'Currency')
      ZlnTestUi.queue_callback('Currency') { show.call('Currency') }
      ZlnTestUi.queue_click(text: 'OK')
      ZlnTestUi.queue_click(text: 'OK')
      dll.dll_call_tplan_define_attributes
      p ['changed', stored.call]
    RUBY
    assert status.success?, err
    assert_equal ['["opened", ["3", "Left"], [false, true, true, true]]',
                  '["kept", ["Numeric", "Left", 3]]',
                  '["Currency", ["2", "Right"], [false, true, true, true]]',
                  '["changed", ["Currency", "Right", 2]]'], out.lines.map(&:chomp)
    refute_includes err, 'dc_report_setup command not known'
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
