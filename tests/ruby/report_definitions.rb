# The model's attribute definitions of the reports the tests make: the two columns the scripts feed are
# reported, the definitions the library adds by itself are kept out of the report.
module ReportDefinitions
  REPORTED = {
    '$name' => { 'title' => 'Name', 'format' => 'Text', 'just' => 'left', 'report_order' => 0 },
    'zln_price' => { 'title' => 'Price', 'format' => 'Currency', 'just' => 'Right', 'report_order' => 1,
                     'decimals' => 2, 'imin_width' => 60 }
  }.freeze
  KEPT_OUT = %w[$count cost description manufacturer model_no weight extended_cost extended_weight].freeze

  def self.define(model, dll)
    definitions = REPORTED.map { |name, options| [name, options.merge('allow_report' => true)] } +
                  KEPT_OUT.map { |name| [name, { 'allow_report' => true, 'suppress_from_report' => true }] }
    dictionary = 'zln_attribute_definitions'
    model.set_attribute(dictionary, 'zln_attr_definitions', definitions.size)
    definitions.each_with_index do |(name, options), index|
      model.set_attribute(dictionary, "zln_attr_def_#{index}", name)
      options.each { |word, value| model.set_attribute(dictionary, "#{name}; #{word}", value) }
    end
    dll.dll_call_fill_report_fields_array
  end
end
