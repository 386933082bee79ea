# The extension's material scripts, minimal: the two functions the material browser runs once it has
# put the selected material into its globals. Each records its call with the globals it reads.
module ExtensionScripts
  MATERIAL_GLOBALS = {
    'sff_material_path' => :String, 'iff_material_red' => :int, 'iff_material_grn' => :int,
    'iff_material_blu' => :int, 'rff_material_x' => :double, 'rff_material_y' => :double,
    'rff_material_alpha' => :double, 'rff_material_refl' => :double, 'bff_material_sandpaper' => :bool,
    'sff_material_base_name' => :String, 'scindra_xml_file_name' => :String, 'iff_material_type' => :int,
    'sff_material_name' => :String, 'bff_is_model_material' => :bool
  }.freeze

  class << self
    def material_globals_snapshot
      MATERIAL_GLOBALS.to_h { |name, kind| [name, library.send("dll_call_get_global_#{kind}", name)] }
    end
  end
end

def set_material_globals
  ExtensionScripts.record(:set_material_globals, ExtensionScripts.material_globals_snapshot)
  true
end

def place_selected_material
  ExtensionScripts.record(:place_selected_material, ExtensionScripts.material_globals_snapshot)
  true
end
