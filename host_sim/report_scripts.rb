# The extension's report scripts, minimal: the text substitutions the library asks for, and the walk
# over the model that feeds a report to the library and has it made, as the Create Report dialog's
# "tplan_create_report" does. Each records its calls.
require 'csv'
require 'fileutils'

module ExtensionScripts
  # The report columns when the attribute report dialog stored none: attribute key, title, type word,
  # decimals, minimum width, extra, justification. "$name" and "$description" are the definition's own.
  REPORT_COLUMNS = [
    ['$name', 'Name', 'Text', -1, 0, 'n', 'left'],
    ['zln_price', 'Price', 'Currency', 2, 0, 'n', 'Right']
  ].freeze

  # The texts of a report that the scripts substitute before the library makes it.
  REPORT_TEXTS = %w[tplan_report_title tplan_report_heading tplan_report_caption tplan_report_trailer
                    tplan_report_intro tplan_report_body].freeze

  class << self
    # Called, when set, just before the report table is handed over (tests that order two processes).
    attr_accessor :before_handover

    # When set, tplan_create_report raises this message as a Ruby error right after its record.
    attr_accessor :create_report_error

    # The globals the report read as each tplan_create_report started, one hash per run.
    def create_report_records
      @create_report_records ||= []
    end

    # The globals a report reads: its kind and image, the margins and the fonts.
    def report_globals(library)
      kinds = %w[itplan_report_format b3dpdf_is_preview b3dpdf_open_file b3dpdf_just_save_image
                 btplan_launch_report izlreports_page_image_type szl_u3d_fullpath]
      library.dll_call_get_globals(false, false).select do |name, _|
        kinds.include?(name) || name.include?('margin') || name.include?('font')
      end
    end

    # The library's private temporary folder, where the scripts leave the report table.
    def temporary_folder
      File.join(ENV['ZLN_TEMP'] || ENV['TMPDIR'] || '/tmp', "zln-#{Process.uid}")
    end

    # The value of a column for one component instance; a number with the column's decimals when it
    # gives them (0 or more).
    def report_value(instance, key, decimals = -1)
      value = raw_report_value(instance, key)
      value.is_a?(Numeric) && decimals >= 0 ? format("%.#{decimals}f", value) : value.to_s
    end

    # A row is one instance, so its "$count" is 1; the built-in "description" is the definition's own
    # unless an attribute of that name says otherwise.
    def raw_report_value(instance, key)
      definition = instance.definition
      case key
      when '$name' then definition.name
      when '$description' then definition.description
      when '$count' then 1
      else
        value = instance.get_attribute('zln_attributes', key)
        value = definition.get_attribute('zln_attributes', key) if value.nil?
        value = definition.description if value.nil? && key == 'description'
        value.nil? ? '' : value
      end
    end

    DEFINITIONS = 'zln_attribute_definitions'

    # A column as the model's definition of the attribute shows it, under the given heading.
    def report_column(model, name, title)
      setting = lambda do |word, default|
        value = model.get_attribute(DEFINITIONS, "#{name}; #{word}")
        value.nil? ? default : value
      end
      [name, title, setting.call('format', 'Text'), setting.call('decimals', -1).to_i,
       setting.call('imin_width', 0).to_i, 'n', setting.call('just', 'left')]
    end

    # The columns the model's attribute definitions report: the ones allowed in a report and not left
    # out of it, in their report order, where both report dialogs keep the user's ticks. The order is
    # the library's own, so the table's columns are those its argument file describes: an unplaced
    # definition (-1) goes after the placed ones, -2 after those, each kind in definition order. Nil
    # when the model holds no definitions.
    def model_report_columns(model)
      count = model.get_attribute(DEFINITIONS, 'zln_attr_definitions')
      return nil if count.nil?

      names = (0...count.to_i).map { |k| model.get_attribute(DEFINITIONS, "zln_attr_def_#{k}").to_s.strip }
      reported = names.reject(&:empty?).select do |name|
        model.get_attribute(DEFINITIONS, "#{name}; allow_report") == true &&
          model.get_attribute(DEFINITIONS, "#{name}; suppress_from_report") != true
      end
      placed = reported.each_with_index.map do |name, position|
        order = model.get_attribute(DEFINITIONS, "#{name}; report_order")
        order = order.nil? ? -1 : order.to_i
        order = reported.size + position if order == -1
        order = (2 * reported.size) + position if order == -2
        [order, position, name]
      end
      placed.sort.map do |_order, _position, name|
        report_column(model, name, model.get_attribute(DEFINITIONS, "#{name}; title").to_s)
      end
    end

    # The columns the attribute report dialog stored in the globals, for a model that holds no
    # definitions. Nil when none are stored.
    def stored_report_columns(library, model)
      count = library.dll_call_get_global_int('itplan_report_fields').to_i
      return nil if count <= 0

      (1..count).map do |k|
        report_column(model, library.dll_call_get_global_String("tplan_report_name#{k}").to_s,
                      library.dll_call_get_global_String("tplan_report_heading#{k}").to_s)
      end
    end

    def report_rows(model, columns)
      instances = model.entities.grep(Sketchup::ComponentInstance)
      rows = instances.map { |instance| columns.map { |column| report_value(instance, column[0], column[3]) } }
      rows << total_row(model, instances, columns) if columns.any? { |column| totalled?(model, column[0]) }
      rows
    end

    # A column whose definition in the model says to total it ("show_total").
    def totalled?(model, key)
      model.get_attribute('zln_attribute_definitions', "#{key}; show_total") == true
    end

    # The sums of the totalled columns, "Total" in the first column when that one is not totalled.
    def total_row(model, instances, columns)
      columns.each_with_index.map do |column, index|
        if totalled?(model, column[0])
          sum = instances.sum { |instance| raw_report_value(instance, column[0]).to_s.to_f }
          column[3] >= 0 ? format("%.#{column[3]}f", sum) : sum.to_s
        else
          index.zero? ? 'Total' : ''
        end
      end
    end
  end
end

# Fills the global named by the argument followed by "_substituted" with its text, "%model%",
# "%scene%" and "%date%" filled in. In an RTF text the values are written as RTF text.
def do_text_substitutions(name)
  ExtensionScripts.record(:do_text_substitutions, name)
  library = ExtensionScripts.library
  text = library.dll_call_get_global_String(name).to_s.dup.force_encoding(Encoding::BINARY)
  model = Sketchup.active_model
  values = { 'model' => model ? model.title.to_s : '', 'scene' => '', 'date' => Time.now.strftime('%B %-d, %Y') }
  rtf = text.start_with?('{\\rtf')
  text = text.gsub(/%(model|scene|date)%/) do
    value = values[Regexp.last_match(1)].dup.force_encoding(Encoding::BINARY)
    rtf ? value.gsub(/[\\{}]/) { |c| "\\#{c}" } : value
  end
  library.dll_call_set_global_String("#{name}_substituted", text)
  true
end

# Feeds the active model's components to the library as a report of the given columns, leaves the
# report table and the model's view where the library takes them, and has the report made.
def tplan_create_report(columns = nil)
  ExtensionScripts.record(:tplan_create_report)
  library = ExtensionScripts.library
  ExtensionScripts.create_report_records << ExtensionScripts.report_globals(library)
  raise ExtensionScripts.create_report_error if ExtensionScripts.create_report_error
  model = Sketchup.active_model
  columns ||= ExtensionScripts.model_report_columns(model) || ExtensionScripts.stored_report_columns(library, model) ||
              ExtensionScripts::REPORT_COLUMNS
  ExtensionScripts::REPORT_TEXTS.each { |name| do_text_substitutions(name) }

  # From the start of the report the library holds the hand-over of the temporary folder's files, so
  # the view and the table are left there only after it.
  rows = ExtensionScripts.report_rows(model, columns)
  library.dll_call_start_report(columns.length)
  columns.each { |column| library.dll_call_add_attribute_field(*column) }
  rows.each do |row|
    library.dll_call_start_report_row
    row.each { |value| library.dll_call_add_attribute_field_to_report_row(value) }
    library.dll_call_add_report_row
  end

  folder = ExtensionScripts.temporary_folder
  FileUtils.mkdir_p(folder)
  view = File.join(folder, 'ZLN_report_view.png')
  save_model_image(view)
  library.dll_call_set_global_String('szlreports_temp_image', view)
  ExtensionScripts.before_handover&.call
  CSV.open(File.join(folder, 'ZLN_tplan_report_attrs.csv'), 'w', row_sep: "\r\n") do |csv|
    csv << columns.map { |column| column[1] }
    rows.each { |row| csv << row }
  end
  library.dll_call_create_report
end
