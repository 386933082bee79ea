require_relative '../test_helper'
# The test build of the library: the same library with a call of the attribute refresh.
require File.join(ZlnTestEnv::LIB_DIR, 'zln_tarnplan_test')

# The attribute definitions as the extension's scripts ask for them: handed over in Ruby objects per
# mode, rebuilt from the model, and stored back into it.
class AttributeDefinitionsTest < Minitest::Test
  DICTIONARY = 'zln_attribute_definitions'
  SETTING = ExtensionScripts::AttributeSetting

  def dll
    @dll ||= ZLN_Tarnplan.new
  end

  def setup
    HostSim.load_model('untitled')
    ExtensionScripts.library = dll
    ExtensionScripts.clear
    %w[tplan_report_wall_att_name1 tplan_report_dc_att_name1].each { |name| dll.dll_call_set_global_value(name, '') }
  end

  def model
    Sketchup.active_model
  end

  # Stores definitions in the model as the library does: name => { option word => value }.
  def store(definitions)
    definitions.each_with_index do |(name, options), k|
      model.set_attribute(DICTIONARY, "zln_attr_def_#{k}", name)
      options.each { |word, value| model.set_attribute(DICTIONARY, "#{name}; #{word}", value) }
    end
    model.set_attribute(DICTIONARY, 'zln_attr_definitions', definitions.size)
  end

  def hand_over(mode)
    objects = []
    assert_equal true, dll.dll_call_tplan_get_attribute_settings(objects, mode, SETTING)
    assert(objects.all? { |o| o.is_a?(SETTING) })
    objects
  end

  def names(mode)
    hand_over(mode).map(&:sname)
  end

  STORED = {
    'door_w' => { 'allow_view' => true, 'allow_edit' => true, 'on_instance' => true, 'title' => 'Door width' },
    'note' => { 'allow_view' => true },
    'fixed' => { 'allow_edit' => true },
    'price' => { 'allow_report' => true, 'report_order' => 1 },
    'secret' => { 'allow_report' => true, 'suppress_from_report' => true, 'report_order' => 5 },
    'hidden' => {}
  }.freeze

  def test_each_mode_hands_over_its_definitions
    store(STORED)
    assert_equal %w[cost description door_w fixed manufacturer model_no note weight], names('edit')
    assert_equal %w[cost description door_w manufacturer model_no note weight], names('view')
    assert_equal %w[door_w], names('instance')
    assert_equal %w[$count cost description door_w extended_cost extended_weight fixed manufacturer model_no note
                    price secret weight], names('all')
    # Any other word: the report's columns in report order, suppressed ones included.
    assert_equal %w[$count price secret cost description manufacturer model_no weight extended_cost
                    extended_weight], names('report')
    assert_equal names('report'), names('Edit')
    assert_equal [], ExtensionScripts.calls, 'a rebuild of a model with stored definitions stores nothing'
  end

  def test_test_mode_hands_over_the_list_as_it_stands
    store(STORED)
    before = names('all')
    store(STORED.merge('late' => { 'allow_view' => true }))
    assert_equal before, names('test')
    assert_includes names('all'), 'late'
    assert_includes names('test'), 'late'
  end

  def test_every_writer_is_called_in_order_with_its_type
    store(STORED)
    door = hand_over('instance').first
    assert_equal SETTING::MEMBERS, door.writes.map(&:first)
    values = door.writes.to_h
    assert_equal ['door_w', 'Door width', '', 0, 0, false, true, true],
                 values.values_at(:sname, :stitle, :sformat, :idecimals, :imin_width, :blank_if_zero, :allow_edit,
                                  :on_instance)
    strings = %i[sname stitle sformat extend_from calculation list_in alignment]
    values.each do |member, value|
      expected = if strings.include?(member) then String
                 elsif %i[idecimals imin_width].include?(member) then Integer
                 else [TrueClass, FalseClass]
                 end
      assert_includes Array(expected), value.class, member
    end
  end

  def test_failures_reach_the_caller_as_ruby_errors
    store(STORED)
    assert_raises(TypeError) { dll.dll_call_tplan_get_attribute_settings(nil, 'all', SETTING) }
    assert_raises(TypeError) { dll.dll_call_tplan_get_attribute_settings([], 'all', 42) }
    refusing = Class.new { def initialize = raise(ArgumentError, 'not made here') }
    filled = [:kept]
    assert_raises(ArgumentError) { dll.dll_call_tplan_get_attribute_settings(filled, 'all', refusing) }
    assert_equal [:kept], filled, 'nothing joined to the array when an object cannot be made'
    assert_equal 3, dll.method(:dll_call_tplan_get_attribute_settings).arity
    assert_equal 0, dll.method(:dll_call_fill_report_fields_array).arity
  end

  def test_an_empty_model_gets_the_rebuilt_list_stored
    assert_equal true, dll.dll_call_fill_report_fields_array
    assert_equal 39, model.get_attribute(DICTIONARY, 'zln_attr_definitions')
    assert_equal '$count', model.get_attribute(DICTIONARY, 'zln_attr_def_0')
    assert_equal 'Right', model.get_attribute(DICTIONARY, '$count; just')
    assert_equal [[:start, 'save_zln_attr_defs'], [:commit]], model.operation_log
  end

  def test_a_title_with_an_accent_survives_two_round_trips
    store('width' => { 'title' => 'Café é', 'allow_view' => true })
    2.times do |round|
      assert_equal true, dll.zln_test_reread_attributes
      title = model.get_attribute(DICTIONARY, 'width; title')
      assert_equal 'Café é', title, "round #{round}"
      assert title.valid_encoding?
      handed = hand_over('test').find { |o| o.sname == 'width' }
      assert_equal "Caf\xE9 \xE9".b, handed.stitle.b
    end
  end

  def test_the_refresh_asks_the_scripts_for_the_models_dynamic_attributes
    chair = model.definitions.add('Chair')
    { 'lenx' => 30, '_lenx_units' => 'CENTIMETERS', '_lenx_formlabel' => 'Length X',
      'price' => 12, '_price_units' => 'DOLLARS', '_price_formlabel' => '' }.each do |key, value|
      chair.set_attribute('dynamic_attributes', key, value)
    end
    assert_equal true, dll.zln_test_reread_attributes
    assert_includes ExtensionScripts.calls, [:rb_set_globals_for_all_attributes]
    assert_equal 'Database', model.get_attribute(DICTIONARY, 'DC: lenx; format')
    assert_equal 'Length X', model.get_attribute(DICTIONARY, 'DC: lenx; title')
    assert_equal 'Currency', model.get_attribute(DICTIONARY, 'DC: price; format')
    assert_equal 2, model.get_attribute(DICTIONARY, 'DC: price; decimals')
    assert_equal 'Price', model.get_attribute(DICTIONARY, 'DC: price; title')
  end
end
