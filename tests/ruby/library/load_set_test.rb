require_relative '../test_helper'

# The process-wide objects as Ruby finds them right after require, and their end with the process.
class LoadSetTest < Minitest::Test
  def test_state_right_after_require_before_init
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'zln_tarnplan_test')
      p ZLN_Tarnplan.new.zln_test_load_state
    RUBY
    assert status.success?, err
    state = eval(out) # rubocop:disable Security/Eval
    assert_equal 0, state['globals']
    assert_operator state['commands'], :>, 0
    assert_equal state['command_rows'], state['commands']
    assert state['commands_ready']
    assert_equal ['', 'Zelnor Systems', 0], state.values_at('display_name', 'vendor', 'appl_number')
    assert_equal 1, state['unit']
    assert_equal state['rows'].sort.uniq, state['rows'], 'rows in ascending order'
    assert_equal 0, state['built_again']
    numbers = state['messages'].values
    assert_equal 7, numbers.uniq.size
    # Registration is by name: the numbers follow the order of the seven names.
    assert_equal numbers.sort, numbers
  end

  # The file names are links to one module: Ruby requires it once (by its real path), and the other
  # name's entry point, called in the same process, serves its class from the same objects.
  def test_second_entry_point_shares_the_one_set
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      require 'fiddle'
      ZLN_Tarnplan.new.dll_call_set_global_String('szln_load_set_probe', 'first')
      p require(File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'Qadro_5D_20_2010'))
      module_handle = Fiddle.dlopen(File.realpath(File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'Qadro_5D_20_2010.so')))
      Fiddle::Function.new(module_handle['Init_Qadro_5D_20_2010'], [], Fiddle::TYPE_VOID).call
      puts Qadro_5D.new.dll_call_get_global_String('szln_load_set_probe')
    RUBY
    assert status.success?, err
    assert_equal %w[false first], out.lines.map(&:chomp).last(2)
  end

  def test_modeless_dialog_open_at_exit_ends_cleanly
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', nil, 'Tarnplan', 0, '20.0')
      dll.dll_call_sleep_dialog('Working', 'Please wait', 10)
      dll.dll_call_load_toolbar_dlg(nil)
      puts dll.dll_call_is_dialog_up('tplan_toolbar')
      puts 'end of script'
    RUBY
    assert status.success?, err
    assert_equal %w[true end\ of\ script], out.lines.map(&:chomp)
    refute_match(/after unload/, err)
  end
end
