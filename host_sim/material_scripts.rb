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

# ---- the material list and its images ----
require "fileutils"
# SketchUp's own support folders: find_support_file answers a path below the support folder when it
# exists, else nil, as SketchUp does. Tests point $zln_sketchup_support_folder at a folder of their own.
$zln_sketchup_support_folder = nil

module Sketchup
  def self.find_support_file(name, folder = '')
    ExtensionScripts.record(:find_support_file, name)
    return nil if $zln_sketchup_support_folder.nil?

    parts = [folder, name].join('/').split(%r{[\\/]}).reject(&:empty?)
    path = File.join($zln_sketchup_support_folder, *parts)
    File.exist?(path) ? path : nil
  end
end

# The colourised texture thumbnail of the material named in "szl_temp_material_name", written into the
# folder "szl_temp_material_folder"; answers the file's name, or '' for a material without a texture.
def save_colorized_texture_thumbnail0
  name = ExtensionScripts.global_text('szl_temp_material_name')
  folder = ExtensionScripts.global_text('szl_temp_material_folder')
  ExtensionScripts.record(:save_colorized_texture_thumbnail0, name, folder)
  model = Sketchup.active_model
  material = model && model.materials[name]
  texture = material && material.texture
  return '' unless texture

  file = "#{name.gsub(/[^\w.-]/, '_')}.png"
  FileUtils.cp(texture.filename, File.join(folder, file))
  file
end
