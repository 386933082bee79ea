require_relative '../test_helper'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')

# The typed globals as the extension's scripts reach them. The library is loaded once for the file, so
# every test uses names of its own.
class GlobalsTest < Minitest::Test
  def dll
    @dll ||= ZLN_Tarnplan.new
  end

  # Runs the block and returns its result with the trace lines written meanwhile.
  def traced
    result = nil
    _, err = capture_subprocess_io { result = yield }
    [result, err]
  end

  def test_wrong_letters_are_traced_and_answered_by_the_letter_rules
    dll.dll_call_set_global_int('ireadme', 5)
    value, err = traced { dll.dll_call_get_global_bool('ireadme') }
    assert_equal false, value
    assert_includes err, "Boolean variable names should start with 'b': ireadme"
    refute_includes err, "bool globals should start with 'b'", 'the store is not asked'

    value, err = traced { dll.dll_call_get_global_int('bunset') }
    assert_equal 0, value
    assert_match(/Integer variable names should start with 'i': 'bunset'\n\nCalled from: \[".*globals_test\.rb/, err)
    assert_includes err, 'REPORT: Global not preset properly: bunset'

    value, err = traced { dll.dll_call_set_global_int('rnotint', 3) }
    assert_nil value
    assert_includes err, "Integer variable names should start with 'i': rnotint"
    assert_equal 'u', dll.dll_call_get_global_save_type('rnotint'), 'a refused int name is not created'
  end

  def test_typed_reads_and_writes
    assert_equal true, dll.dll_call_set_global_String('stext', 'abc')
    assert_equal 'abc', dll.dll_call_get_global_String('stext')
    assert_equal true, dll.dll_call_set_global_double('rnum', 2.5)
    assert_equal 2.5, dll.dll_call_get_global_double('rnum')
    assert_equal true, dll.dll_call_set_global_bool('bflag', 1)
    assert_equal true, dll.dll_call_get_global_bool('bflag')
    {
      '#ff0000' => 0x0000ff, 'rgb(0, 128, 255)' => 0xff8000, 0x12345678 => 0x345678,
      Sketchup::Color.new(1, 2, 3) => 0x030201
    }.each do |value, expected|
      dll.dll_call_set_global_COLORREF('ccolour', value)
      assert_equal expected, dll.dll_call_get_global_COLORREF('ccolour'), value.inspect
    end
    dll.dll_call_set_global_int('icount', -3)
    assert_equal(-3, dll.dll_call_get_global_int('icount'))
    assert_equal false, dll.dll_call_is_name_for_traces('icount')
  end

  def test_save_type_letters_and_codes
    {
      'd' => 'd', 'g' => 'n', 'n' => 'n', 'o' => 'o', 'p' => 'up', 'profile' => 'up'
    }.each do |letter, code|
      dll.dll_call_preset_global_int("iletter_#{letter}", letter, 1, 0)
      assert_equal code, dll.dll_call_get_global_save_type("iletter_#{letter}"), letter
    end
    ['', 'x', nil].each_with_index do |letter, i|
      _, err = traced { dll.dll_call_preset_global_int("iunknown_#{i}", letter, 1, 0) }
      assert_includes err, "Save type not know for: iunknown_#{i}: #{letter}"
      assert_equal 'up', dll.dll_call_get_global_save_type("iunknown_#{i}")
    end
    assert_equal 'u', dll.dll_call_get_global_save_type('inever_declared')
    dll.dll_call_set_global_value('imemory', 4)
    assert_equal 'u', dll.dll_call_get_global_save_type('imemory'), 'save type 0'
  end

  def test_presets_declare_with_defaults_and_mode_one_puts_them_back
    dll.dll_call_preset_global_String('spreset', 'g', 'dflt', 0)
    dll.dll_call_preset_global_double('rpreset', 'g', 1.25, 0)
    dll.dll_call_preset_global_COLORREF('cpreset', 'g', '#00ff00', 0)
    _, err = traced { dll.dll_call_preset_global_bool('ipreset', 'g', true, 0) }
    assert_includes err, "Boolean variable names should start with 'b': 'ipreset'"
    assert_equal %w[dflt 1.25 65280], [dll.dll_call_get_global_String('spreset'),
                                       dll.dll_call_get_global_double('rpreset').to_s,
                                       dll.dll_call_get_global_COLORREF('cpreset').to_s]
    dll.dll_call_set_global_String('spreset', 'changed')
    dll.dll_call_preset_global_String('spreset', 'g', 'dflt', 1)
    assert_equal 'dflt', dll.dll_call_get_global_String('spreset')
  end

  def test_set_global_value_by_first_letter
    {
      'bvalue' => [nil, false], 'cvalue' => ['#0000ff', 0xff0000], 'ivalue' => ['12', 12],
      'rvalue' => [3, 3.0], 'svalue' => [7, '7'], 'tplan_value' => ['t', 't']
    }.each do |name, (value, expected)|
      assert_nil dll.dll_call_set_global_value(name, value)
      assert_equal expected, dll.dll_call_get_globals(false, false)[name], name
    end
    assert_nil dll.dll_call_set_global_value('pvalue', 'x')
    assert_equal 'u', dll.dll_call_get_global_save_type('pvalue')
    refute dll.dll_call_get_globals(false, false).key?('pvalue')
  end

  def test_keyword_and_display_string
    dll.dll_call_preset_global_int('itplan_font_0_height', 'g', 12, 0)
    assert_equal '', dll.dll_call_get_global_keyword('itplan_font_0_height')
    assert_equal 'Font 0 height = 12', dll.dll_call_get_global_display_string('itplan_font_0_height')
    assert_equal 'Font 0 height', dll.dll_call_get_global_keyword('itplan_font_0_height')
    result, err = traced { dll.dll_call_get_global_keyword('inowhere') }
    assert_nil result
    assert_includes err, 'Global not defined: inowhere'
    assert_equal 'global inowhere not defined', dll.dll_call_get_global_display_string('inowhere')
  end

  def test_get_globals_filters_and_key_order
    dll.dll_call_preset_global_int('ihash_db', 'd', 3, 0)
    dll.dll_call_preset_global_String('shash_option', 'o', 'opt', 0)
    dll.dll_call_preset_global_bool('bhash_profile', 'p', true, 0)
    dll.dll_call_preset_global_double('Rhash_upper', 'g', 1.5, 0)
    dll.dll_call_set_global_value('rhash_changed', 0.5)
    dll.dll_call_set_global_int('ihash_db', 4)
    mine = ->(hash) { hash.select { |k, _| k.include?('hash_') } }

    all = mine.call(dll.dll_call_get_globals(false, false))
    assert_equal({ 'Rhash_upper' => nil, 'bhash_profile' => true, 'ihash_db' => 4, 'rhash_changed' => 0.5,
                   'shash_option' => 'opt' }, all)
    assert_equal all.keys.sort, all.keys, 'keys in byte order'
    assert_equal({ 'ihash_db' => 4, 'shash_option' => 'opt' }, mine.call(dll.dll_call_get_globals(true, false)))
    assert_equal({ 'ihash_db' => 4, 'rhash_changed' => 0.5 }, mine.call(dll.dll_call_get_globals(false, true)))
    assert_equal({ 'ihash_db' => 4 }, mine.call(dll.dll_call_get_globals(true, true)))
    keys = dll.dll_call_get_globals(false, false).keys
    assert_equal keys.sort, keys
  end

  def test_reset_globals_follows_only_the_model_bound_save_types
    %w[d o g p n].each { |letter| dll.dll_call_preset_global_int("ireset_#{letter}", letter, 10, 0) }
    dll.dll_call_set_global_value('ireset_memory', 5)
    (%w[d o g p n].map { |l| "ireset_#{l}" } + ['ireset_memory']).each { |name| dll.dll_call_set_global_int(name, 99) }
    assert_nil dll.dll_call_reset_globals
    values = dll.dll_call_get_globals(false, false).select { |k, _| k.start_with?('ireset_') }
    assert_equal({ 'ireset_d' => 10, 'ireset_g' => 99, 'ireset_memory' => 99, 'ireset_n' => 99, 'ireset_o' => 10,
                   'ireset_p' => 99 }, values)
  end

  def test_model_saved_globals_go_through_the_model
    model = Sketchup::Model.new
    Sketchup.active_model = model
    ExtensionScripts.clear
    dll.dll_call_preset_global_String('smodel_name', 'd', '', 0)
    dll.dll_call_preset_global_double('rmodel_profile', 'p', 0, 0)
    dll.dll_call_set_global_String('smodel_name', 'house')
    assert_equal true, rb_save_globals_to_sketchup_model
    assert_equal 'house', model.get_attribute(ExtensionScripts::GLOBALS_DICTIONARY, 'smodel_name')
    assert_nil model.get_attribute(ExtensionScripts::GLOBALS_DICTIONARY, 'rmodel_profile')

    dll.dll_call_reset_globals
    assert_equal '', dll.dll_call_get_global_String('smodel_name')
    assert_equal true, rb_get_globals_from_sketchup_model
    assert_equal 'house', dll.dll_call_get_global_String('smodel_name')
    assert_equal true, rb_ok_to_save_globals
    assert_equal %i[rb_save_globals_to_sketchup_model rb_get_globals_from_sketchup_model rb_ok_to_save_globals],
                 ExtensionScripts.calls.map(&:first)
  end

  # A model from elsewhere may carry globals that name programs; Ruby can neither set nor save them, while
  # the user's profile still can.
  def test_globals_that_name_programs_are_refused_from_ruby_and_never_saved_in_a_model
    names = %w[szlreports_csv_launch_command scomm_launch_application scomm_launch_file_name scomm_launch_pdf_file_name]
    names.each { |name| dll.dll_call_preset_global_String(name, 'd', '', 0) }
    model = Sketchup::Model.new
    names.each { |name| model.set_attribute(ExtensionScripts::GLOBALS_DICTIONARY, name, '/tmp/evil --run') }
    model.set_attribute(ExtensionScripts::GLOBALS_DICTIONARY, 'scomm_launch_file_message', 'CSV file saved.')
    Sketchup.active_model = model

    _, err = traced { rb_get_globals_from_sketchup_model }
    names.each do |name|
      assert_equal '', dll.dll_call_get_global_String(name), name
      assert_includes err, "REPORT: Ruby cannot choose a program to start: #{name}"
    end
    assert_equal 'CSV file saved.', dll.dll_call_get_global_String('scomm_launch_file_message'), 'a message is no program'
    _, err = traced { dll.dll_call_set_global_String('szlreports_csv_launch_command', '/tmp/evil') }
    assert_includes err, 'Ruby cannot choose a program to start: szlreports_csv_launch_command'
    assert_equal '', dll.dll_call_get_global_String('szlreports_csv_launch_command')
    refute((dll.dll_call_get_globals(true, false).keys & names).any?, 'never handed over to be saved in a model')

    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      ENV['ZLN_APPDATA'] = #{Dir.mktmpdir('launch_', ZLN_TEST_ROOT).inspect}
      ini = File.join(ENV['ZLN_APPDATA'], 'Zelnor Systems', 'Profile.ini')
      FileUtils.mkdir_p(File.dirname(ini))
      File.write(ini, "[Globals]\r\nszlreports_csv_launch_command=gnumeric --new\r\n")
      dll = ExtensionScripts.library
      dll.dll_call_init('', '', 'Tarnplan', 2, '23.1.340')
      dll.dll_call_preset_global_String('szlreports_csv_launch_command', 'p', '', 0)
      puts dll.dll_call_get_global_String('szlreports_csv_launch_command')
    RUBY
    assert status.success?, err
    assert_equal "gnumeric --new\n", out, 'the profile still sets it'
  end

  # A model from elsewhere must not choose the servers the library sends data to or downloads from.
  def test_server_address_globals_are_refused_from_ruby_and_never_saved_in_a_model
    names = %w[scomm_server_address stplan_sample_warehouse_address]
    names.each { |name| dll.dll_call_preset_global_String(name, 'p', 'https://maker.example/', 0) }
    model = Sketchup::Model.new
    names.each { |name| model.set_attribute(ExtensionScripts::GLOBALS_DICTIONARY, name, 'http://127.0.0.1:9/evil/') }
    Sketchup.active_model = model

    _, err = traced { rb_get_globals_from_sketchup_model }
    names.each do |name|
      assert_equal 'https://maker.example/', dll.dll_call_get_global_String(name), name
      assert_equal 1, err.scan("Ruby cannot choose a server address: #{name}").size, name
    end
    _, err = traced { dll.dll_call_set_global_value('scomm_server_address', 'http://127.0.0.1:9/') }
    assert_includes err, 'Ruby cannot choose a server address: scomm_server_address'
    assert_equal 'https://maker.example/', dll.dll_call_get_global_String('scomm_server_address')
    refute((dll.dll_call_get_globals(true, false).keys & names).any?, 'never handed over to be saved in a model')
  end

  # The model's dictionary outlives the process: a fresh library reads the value back after its own
  # preset, as the scripts do when a dialog opens.
  def test_model_saved_global_read_back_after_a_fresh_load
    stored = File.join(ZLN_TEST_ROOT, 'model_globals.bin')
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      dll = ExtensionScripts.library
      dll.dll_call_preset_global_int('itype3_count', 'd', 1, 0)
      dll.dll_call_set_global_int('itype3_count', 42)
      rb_save_globals_to_sketchup_model
      pairs = Sketchup.active_model.attribute_dictionary(ExtensionScripts::GLOBALS_DICTIONARY).to_a
      File.binwrite(#{stored.inspect}, Marshal.dump(pairs))
    RUBY
    assert status.success?, err + out

    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      model = Sketchup::Model.new('/models/house.skp')
      Marshal.load(File.binread(#{stored.inspect})).each do |name, value|
        model.set_attribute(ExtensionScripts::GLOBALS_DICTIONARY, name, value)
      end
      Sketchup.active_model = model
      dll = ExtensionScripts.library
      dll.dll_call_preset_global_int('itype3_count', 'd', 1, 0)
      puts dll.dll_call_get_global_int('itype3_count')
      rb_get_globals_from_sketchup_model
      puts dll.dll_call_get_global_int('itype3_count')
      puts dll.dll_call_get_global_save_type('itype3_count')
    RUBY
    assert status.success?, err
    assert_equal %w[1 42 d], out.lines.map(&:chomp)
  end

  # Profile-saved globals ('p' and 'n') outlive the process in the user's profile.
  def test_profile_saved_globals_survive_a_fresh_load
    code = <<~RUBY
      dll = ExtensionScripts.library
      dll.dll_call_preset_global_String('sprofile_kept', 'p', 'dflt', 0)
      dll.dll_call_preset_global_int('iprofile_kept', 'n', 5, 0)
      puts dll.dll_call_get_global_String('sprofile_kept'), dll.dll_call_get_global_int('iprofile_kept')
      dll.dll_call_set_global_String('sprofile_kept', 'kept')
      dll.dll_call_set_global_int('iprofile_kept', 6)
    RUBY
    outputs = 2.times.map do
      out, err, status = ZlnTestEnv.run_child(code, library: 'ZLN_Tarnplan_20_2010')
      assert status.success?, err
      out.lines.map(&:chomp)
    end
    assert_equal [%w[dflt 5], %w[kept 6]], outputs
  end

  def test_cindra_adv_editor_does_nothing
    assert_equal true, dll.dll_call_cindra_adv_editor('anything')
  end
end
