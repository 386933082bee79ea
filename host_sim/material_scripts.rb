# The extension's material scripts, minimal: the functions the material browser runs once it has
# put the selected material into its globals, and the ones it asks for the model's materials. Each records its call.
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

# The model's identity, asked before the model's materials are read.
def rb_get_model_uid
  ExtensionScripts.record(:rb_get_model_uid)
  model = Sketchup.active_model
  model ? model.object_id.to_s : ''
end

# Hands the texture of the named model material to the library: the file in "sff_skp_material_image"
# and its size in "rff_skp_material_xscale" and "rff_skp_material_yscale".
def rb_save_image_for_model_material(name = nil)
  library = ExtensionScripts.library
  name ||= library.dll_call_get_global_String('sff_model_matl_name')
  ExtensionScripts.record(:rb_save_image_for_model_material, name)
  model = Sketchup.active_model
  material = model && model.materials[name]
  texture = material && material.texture
  return false unless texture

  library.dll_call_set_global_String('sff_skp_material_image', texture.filename)
  library.dll_call_set_global_double('rff_skp_material_xscale', texture.width)
  library.dll_call_set_global_double('rff_skp_material_yscale', texture.height)
  true
end

# The extension's pick tool and the material styles dialog, as the browser's buttons start them.
def select_material
  ExtensionScripts.record(:select_material)
  true
end

def rb_load_material_styles
  ExtensionScripts.record(:rb_load_material_styles)
  true
end

# ---- Placing, adding, creating and renaming materials, and Map/Replace ----
# Each records its arguments exactly as the library passed them.
def set_material_globals_no_stop
  ExtensionScripts.record(:set_material_globals_no_stop, ExtensionScripts.material_globals_snapshot)
  true
end

module ExtensionScripts
  class << self
    # The material named in "sff_material_name" put into the model and made its current one.
    def add_named_material_to_model
      name = library.dll_call_get_global_String('sff_material_name')
      materials = Sketchup.active_model.materials
      materials.current = materials.add(name)
      true
    end
  end
end

def add_selected_material_to_model
  ExtensionScripts.record(:add_selected_material_to_model, ExtensionScripts.material_globals_snapshot)
  ExtensionScripts.add_named_material_to_model
end

def add_new__material_to_model
  ExtensionScripts.record(:add_new__material_to_model, ExtensionScripts.material_globals_snapshot)
  ExtensionScripts.add_named_material_to_model
end

def rename_material(old_name, new_name)
  ExtensionScripts.record(:rename_material, old_name, new_name)
  material = Sketchup.active_model.materials[old_name]
  material.name = new_name if material
  true
end

# Writes the material's backup as SketchUp would name it: the url_encode of its name with ".skm". The
# file is a small fixture material; which one does not matter to the library.
def save_model_matl_to_folder(name, folder)
  ExtensionScripts.record(:save_model_matl_to_folder, name, folder)
  file_name = ExtensionScripts.library.dll_call_escape_bad_chars(name) + '.skm'
  FileUtils.cp(File.expand_path('../tests/fixtures/materials/plain.skm', __dir__), File.join(folder, file_name))
  true
end

def import_skm(path, name)
  ExtensionScripts.record(:import_skm, path, name)
  true
end

def apply_ovmaterial_to_sketchup_material(name, path)
  ExtensionScripts.record(:apply_ovmaterial_to_sketchup_material, name, path)
  true
end

def apply_different_model_material_to_sketchup_material(assigned, name, fullpath)
  ExtensionScripts.record(:apply_different_model_material_to_sketchup_material, assigned, name, fullpath)
  true
end
