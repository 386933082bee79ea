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

# Opens the library's material style dialog, which stays open beside SketchUp.
def rb_load_material_styles
  ExtensionScripts.record(:rb_load_material_styles)
  ExtensionScripts.library.dll_call_load_dialog('lumetra_material_styles')
  true
end

# --- Material styles ---
# What the library evaluates to save the model's materials into a style's work folder and to import a
# style's material files. Each records its arguments exactly as passed and writes what SketchUp would:
# a material file (a zip archive holding "document.xml" and, for a textured material, its texture below
# "ref\"), a thumbnail, or a material of the model.
module ExtensionScripts
  module MaterialStyles
    module_function

    # The material's file name as the library encodes it.
    def encoded(name)
      ExtensionScripts.library.dll_call_escape_bad_chars(name)
    end

    # A zip archive of stored (uncompressed) members, name => bytes.
    def write_zip(path, members)
      require 'zlib'
      body = ''.b
      directory = ''.b
      members.each do |name, data|
        name = name.b
        data = data.b
        crc = Zlib.crc32(data)
        fields = [20, 0, 0, 0, 0x21, crc, data.bytesize, data.bytesize, name.bytesize, 0]
        directory << [0x02014b50, 20].pack('Vv') << fields.pack('vvvvvVVVvv') << [0, 0, 0, 0, body.bytesize].pack('vvvVV') << name
        body << [0x04034b50].pack('V') << fields.pack('vvvvvVVVvv') << name << data
      end
      tail = [0x06054b50, 0, 0, members.size, members.size, directory.bytesize, body.bytesize, 0].pack('VvvvvVVv')
      File.binwrite(path, body + directory + tail)
    end

    # A small PNG of one colour: the thumbnail SketchUp would render for a material without a texture.
    def thumbnail_png
      File.binread(File.join(HostSim::MODELS_DIR, 'model_view.png'))
    end
  end
end

def save_model_matl_to_folder(name, folder)
  ExtensionScripts.record(:save_model_matl_to_folder, name, folder)
  return false unless File.directory?(folder)

  model = Sketchup.active_model
  material = model && model.materials[name]
  members = { 'document.xml' => %(<?xml version="1.0"?><Material name="#{name.encode(xml: :text)}"/>) }
  texture = material && material.texture
  members["ref\\#{File.basename(texture.filename)}"] = File.binread(texture.filename) if texture
  ExtensionScripts::MaterialStyles.write_zip(File.join(folder, "#{ExtensionScripts::MaterialStyles.encoded(name)}.skm"), members)
  true
end

def save_model_matl_thumbnail_to_folder(name, folder)
  ExtensionScripts.record(:save_model_matl_thumbnail_to_folder, name, folder)
  return false unless File.directory?(folder)

  File.binwrite(File.join(folder, "#{ExtensionScripts::MaterialStyles.encoded(name)}.png"),
                ExtensionScripts::MaterialStyles.thumbnail_png)
  true
end

def import_skm(path, name)
  ExtensionScripts.record(:import_skm, path, name)
  model = Sketchup.active_model
  return false unless model && File.file?(path)

  model.materials.add(name)
  true
end
# --- end of material styles ---

# ---- Placing, adding, creating and renaming materials, and Map/Replace ----
# Each records its arguments exactly as the library passed them (saving and importing material files are
# the material styles' above).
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

def apply_ovmaterial_to_sketchup_material(name, path)
  ExtensionScripts.record(:apply_ovmaterial_to_sketchup_material, name, path)
  true
end

def apply_different_model_material_to_sketchup_material(assigned, name, fullpath)
  ExtensionScripts.record(:apply_different_model_material_to_sketchup_material, assigned, name, fullpath)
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
