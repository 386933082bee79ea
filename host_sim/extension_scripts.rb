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

# Saves the active model's view as an image file: the simulated view is a fixed picture of the sample
# models. A path whose folder does not exist gets nothing, as SketchUp would save nothing there.
def save_model_image(path)
  ExtensionScripts.record(:save_model_image, path)
  return false if Sketchup.active_model.nil? || !File.directory?(File.dirname(path))

  FileUtils.cp(File.join(HostSim::MODELS_DIR, 'model_view.png'), path)
  true
end
