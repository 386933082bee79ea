require_relative '../test_helper'

# The tab methods as the extension's scripts call them, on the start dialog with its tutorial page; in a
# child interpreter, since the library is initialised there and dialogs stay open.
class TabbedDialogsTest < Minitest::Test
  def test_the_start_dialog_opens_on_its_tutorial_page_and_names_its_tab
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      p dll.dll_call_load_sample_models_dlg
      p dll.dll_call_get_current_tab_name('zln_open_model_tabs', 'subdlg')
      p dll.dll_call_get_current_tab_name('lumetra_ready_tab', 'not looked up')
      p dll.dll_call_get_current_tab_name('zln_open_model_tabs', 'welcome')
      p dll.dll_call_get_current_tab_name('tplan_not_open', 'subdlg')
      p dll.dll_call_do_tab('zln_open_model_tabs', 'subdlg', 0)
      p dll.dll_call_do_tab('zln_open_model_tabs', 'welcome', 0)
      p dll.dll_call_get_global_String('stab_current_tab')
    RUBY
    assert status.success?, err
    assert_equal ['nil', '"lumetra_tutorial_tabs"', '"lumetra_ready_tab"', '-1', '-1', 'nil', 'nil',
                  '"lumetra_tutorial_tabs"'], out.lines.map(&:chomp)
    assert_includes err, "control is not a tab control: welcome\nDialog: zln_open_model_tabs"
  end
end
