require_relative 'test_helper'

# The report set-up command as the attribute dialog runs it for the extension's scripts: choosing a type
# sets the attribute's options and enables those that apply. In a child interpreter, since the library
# is initialised there and its dialogs run their own loops.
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
end
