# Minimal versions of the extension's own Ruby scripts: the library's caller, not the system. Each
# records its calls so tests can see what the library asked of them.

require 'fileutils'

module ExtensionScripts
  @calls = []

  class << self
    attr_reader :calls

    def record(name, *args)
      @calls << [name, *args]
    end

    def clear
      @calls.clear
    end
  end
end

# Runs a Ruby command text that the library built; the library's own quoting makes every value in
# it a literal.
def rb_eval(command)
  ExtensionScripts.record(:rb_eval, command)
  eval(command, TOPLEVEL_BINDING)
end

# The extension's scripts keep the model-saved globals (save types 3 and 4) in one attribute
# dictionary of the model.
module ExtensionScripts
  GLOBALS_DICTIONARY = 'ZLN_Globals'

  class << self
    attr_writer :library

    # The library object the scripts call, made on first use from whichever edition is loaded.
    def library
      @library ||= (Object.const_defined?(:ZLN_Tarnplan) ? ZLN_Tarnplan : Qadro_5D).new
    end
  end
end

# Starting the library as an edition's scripts start it: the edition's display name to dll_call_init, and
# for the partner edition ("Qadro 5D") the global btplan_is_qadro_5d set, by which its scripts tell the
# library that the partner's pages, pictures and texts are to be shown (the product's scripts leave it off).
# Then every report global is declared with its preset (the title's follows the edition, so it comes after
# the edition's global).
module ExtensionScripts
  PRODUCT_EDITION = 'Tarnplan'
  PARTNER_EDITION = 'Qadro 5D'

  # Initialises the library object for the edition and makes it the one the scripts call; answers it.
  def self.start_edition(library, partner: false, render_mode: 0)
    self.library = library
    library.dll_call_init('', '', partner ? PARTNER_EDITION : PRODUCT_EDITION, render_mode, Sketchup.version)
    library.dll_call_set_global_bool('btplan_is_qadro_5d', partner)
    library.dll_call_load_report_globals
    library
  end
end

# Stores the current values of the model-saved globals in the active model.
def rb_save_globals_to_sketchup_model
  ExtensionScripts.record(:rb_save_globals_to_sketchup_model)
  model = Sketchup.active_model
  return false if model.nil?

  ExtensionScripts.library.dll_call_get_globals(true, false).each do |name, value|
    model.set_attribute(ExtensionScripts::GLOBALS_DICTIONARY, name, value) unless value.nil?
  end
  true
end

# Puts the values stored in the active model back into the library's globals.
def rb_get_globals_from_sketchup_model
  ExtensionScripts.record(:rb_get_globals_from_sketchup_model)
  model = Sketchup.active_model
  dictionary = model && model.attribute_dictionary(ExtensionScripts::GLOBALS_DICTIONARY)
  return false if dictionary.nil?

  dictionary.each { |name, value| ExtensionScripts.library.dll_call_set_global_value(name, value) }
  true
end

def rb_ok_to_save_globals
  ExtensionScripts.record(:rb_ok_to_save_globals)
  true
end

# Hands the names of the active model's scenes to the library: their number in "ilu_model_pages" and
# each name in "slu_model_pages_<i>".
def get_model_pages
  ExtensionScripts.record(:get_model_pages)
  model = Sketchup.active_model
  pages = model ? model.pages.to_a : []
  library = ExtensionScripts.library
  pages.each_with_index { |page, i| library.dll_call_set_global_String("slu_model_pages_#{i}", page.name) }
  library.dll_call_set_global_int('ilu_model_pages', pages.length)
  true
end

# Saves the active model's view as an image file: the simulated view is a fixed picture of the sample
# models, a JPEG for a ".jpg" path, else a PNG. A path whose folder does not exist gets nothing, as
# SketchUp would save nothing there.
def save_model_image(path)
  ExtensionScripts.record(:save_model_image, path)
  return false if Sketchup.active_model.nil? || !File.directory?(File.dirname(path))

  picture = File.extname(path).casecmp?('.jpg') ? 'model_view.jpg' : 'model_view.png'
  FileUtils.cp(File.join(HostSim::MODELS_DIR, picture), path)
  true
end

# Sets the active camera from the camera the library handed over in its globals: eye, target and up,
# field of view, view height and the perspective flag.
def rb_set_view2
  ExtensionScripts.record(:rb_set_view2)
  model = Sketchup.active_model
  return false if model.nil?

  library = ExtensionScripts.library
  read = ->(name) { library.dll_call_get_global_double("rlu_camera_#{name}") }
  point = ->(name) { %w[x y z].map { |axis| read.call("#{name}_#{axis}") } }
  camera = model.active_view.camera
  camera.set(point.call('eye'), point.call('target'), point.call('up'))
  camera.fov = read.call('fov')
  camera.height = read.call('height')
  camera.perspective = library.dll_call_get_global_bool('blu_camera_is_persp')
  true
end

# Attribute mappings: which attribute of the model's components stands for an attribute definition.
# The scripts keep them in one dictionary of the model and hand them to the library as lines
# "name*@value" in the global tplan_model_zln_attributes.
module ExtensionScripts
  MAPPED_DICTIONARY = 'ZLN_Mapped_Attributes'
  DYNAMIC_DICTIONARY = 'dynamic_attributes'
end

def tplan_get_mapped_attrs
  ExtensionScripts.record(:tplan_get_mapped_attrs)
  model = Sketchup.active_model
  dictionary = model && model.attribute_dictionary(ExtensionScripts::MAPPED_DICTIONARY)
  text = dictionary ? dictionary.map { |name, value| "#{name}*@#{value}\n" }.join : ''
  ExtensionScripts.library.dll_call_set_global_value('tplan_model_zln_attributes', text)
  true
end

def tplan_clear_mapped_attributes
  ExtensionScripts.record(:tplan_clear_mapped_attributes)
  model = Sketchup.active_model
  model.attribute_dictionaries.delete(ExtensionScripts::MAPPED_DICTIONARY) if model
  true
end

# Every attribute of the model's component definitions as lines "dictionary*@attribute" in the global
# tplan_all_map_attributes; keys beginning with "_" are the components' own bookkeeping.
def tplan_get_all_attributes
  ExtensionScripts.record(:tplan_get_all_attributes)
  model = Sketchup.active_model
  lines = []
  model&.definitions&.each do |definition|
    definition.attribute_dictionaries.each do |dictionary|
      dictionary.keys.reject { |key| key.start_with?('_') }.each { |key| lines << "#{dictionary.name}*@#{key}\n" }
    end
  end
  ExtensionScripts.library.dll_call_set_global_value('tplan_all_map_attributes', lines.join)
  true
end

# The component container that the selection names: a test sets it (nil included) beforehand.
module ExtensionScripts
  class << self
    attr_accessor :selected_container
  end
end

def get_selected_container
  ExtensionScripts.record(:get_selected_container)
  ExtensionScripts.selected_container
end

# Names every dynamic-component attribute of the model's definitions in the settings globals that the
# field list reads (name, units, label; numbered from 1, ended by an empty name). Attributes whose names
# begin with "_" are the components' own bookkeeping.
def rb_set_globals_for_all_attributes
  ExtensionScripts.record(:rb_set_globals_for_all_attributes)
  model = Sketchup.active_model
  return false if model.nil?

  names = []
  units = {}
  labels = {}
  model.definitions.each do |definition|
    dictionary = definition.attribute_dictionary(ExtensionScripts::DYNAMIC_DICTIONARY)
    next if dictionary.nil?

    dictionary.keys.reject { |key| key.start_with?('_') }.each do |key|
      next if names.include?(key)

      names << key
      units[key] = dictionary["_#{key}_units"].to_s
      labels[key] = dictionary["_#{key}_formlabel"].to_s
    end
  end
  library = ExtensionScripts.library
  names.each.with_index(1) do |name, i|
    library.dll_call_set_global_value("tplan_report_dc_att_name#{i}", name)
    library.dll_call_set_global_value("tplan_report_dc_att_units#{i}", units[name])
    library.dll_call_set_global_value("tplan_report_dc_att_label#{i}", labels[name])
  end
  library.dll_call_set_global_value("tplan_report_dc_att_name#{names.size + 1}", '')
  true
end

# The objects the library hands attribute definitions over in: one writer per member, every call
# recorded in order.
module ExtensionScripts
  class AttributeSetting
    MEMBERS = %i[sname stitle sformat idecimals imin_width blank_if_zero extend_from show_total
                 do_substitutions on_instance skip_if no_drill is_list calculation list_in skip_for_sorting
                 suppress_from_report allow_view allow_edit allow_report alignment multi_line
                 indent_by_level].freeze

    attr_reader(*MEMBERS)
    attr_reader :writes

    def initialize
      @writes = []
    end

    MEMBERS.each do |member|
      define_method("#{member}=") do |value|
        @writes << [member, value]
        instance_variable_set("@#{member}", value)
      end
    end
  end
end

# The scripts' own file panel: a test sets the answer (a path, or nil for a cancelled panel) beforehand.
module ExtensionScripts
  class << self
    attr_accessor :browse_file_answer
  end
end

def rb_browse_file(title, kind, path, is_open)
  ExtensionScripts.record(:rb_browse_file, title, kind, path, is_open)
  ExtensionScripts.browse_file_answer
end

# The status bar text, recorded.
module Sketchup
  def self.set_status_text(text, *position)
    ExtensionScripts.record(:set_status_text, text, *position)
    true
  end
end

# The SketchUp major version the scripts report (tests set it), opening the sample models, and clearing
# the attribute values of the selected container.
module ExtensionScripts
  class << self
    attr_writer :sketchup_version_number

    def sketchup_version_number
      @sketchup_version_number || Sketchup.version.split('.').first.to_i
    end
  end
end

def rb_get_sketchup_version_number
  ExtensionScripts.record(:rb_get_sketchup_version_number)
  ExtensionScripts.sketchup_version_number
end

def rb_open_sample(path, name)
  ExtensionScripts.record(:rb_open_sample, path, name)
  true
end

def tplan_clear_attributes_for_container
  ExtensionScripts.record(:tplan_clear_attributes_for_container)
  true
end

# The toolbar's tasks: the extension's own scripts open their dialogs; here they are only recorded.
def rb_tplan_create_report(*args)
  ExtensionScripts.record(:rb_tplan_create_report, *args)
end

def rb_tplan_define_attributes(*args)
  ExtensionScripts.record(:rb_tplan_define_attributes, *args)
end

def rb_tplan_edit_attributes(*args)
  ExtensionScripts.record(:rb_tplan_edit_attributes, *args)
end

def rb_tplan_select_by_attributes(*args)
  ExtensionScripts.record(:rb_tplan_select_by_attributes, *args)
end
