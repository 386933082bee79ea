# The extension's component scripts, minimal: placing a ready-made component reads what the library left
# in its globals; here the call is recorded with those values.
module ExtensionScripts
  PLACING_GLOBALS = %w[sff_skp_class sff_skp_scomponent sff_skp_urlpath sff_skp_component_type
                       sff_skp_component_sub_type sff_skp_component_light_category].freeze

  class << self
    def placing_globals
      PLACING_GLOBALS.to_h { |name| [name, library.dll_call_get_global_String(name).to_s] }
    rescue NameError, NoMethodError
      {}
    end
  end
end

def rb_place_url_component
  ExtensionScripts.record(:rb_place_url_component, ExtensionScripts.placing_globals)
  true
end

# The component browser's routines. Each records what the library left in the globals it reads; the
# thumbnail routines write a copy of a fixture picture where the library looks for it ($zln_thumbnail_source
# chooses another picture, nil writes none).
require 'fileutils'
require 'tmpdir'
$zln_thumbnail_source = File.join(__dir__, 'models', 'model_view.png')

module ExtensionScripts
  class << self
    def global_text(name)
      library.dll_call_get_global_String(name).to_s
    rescue NameError, NoMethodError
      ''
    end

    def write_thumbnail(path)
      return if $zln_thumbnail_source.nil? || path.empty?
      FileUtils.mkdir_p(File.dirname(path))
      FileUtils.cp($zln_thumbnail_source, path)
    end
  end
end

def rb_lib_select_place
  ExtensionScripts.record(:rb_lib_select_place, %w[sff_skp_spartno sff_skp_desc sff_skp_fullpath sff_skp_scomponent]
    .to_h { |name| [name, ExtensionScripts.global_text(name)] })
  true
end

def rb_lib_select_save_thumbnail
  name = ExtensionScripts.global_text('sff_skp_scomponent')
  ExtensionScripts.record(:rb_lib_select_save_thumbnail, name)
  path = File.join(Dir.tmpdir, 'zln_definition_thumbnails', "#{name.gsub(/[^\w.-]/, '_')}.png")
  ExtensionScripts.write_thumbnail(path)
  ExtensionScripts.library.dll_call_set_global_String('sff_skp_thumbnail', $zln_thumbnail_source ? path : '')
  true
end

def make_skp_thumbnail
  ExtensionScripts.record(:make_skp_thumbnail, ExtensionScripts.global_text('szl_skp_file'))
  ExtensionScripts.write_thumbnail(ExtensionScripts.global_text('szl_image_file'))
  true
end

def select_definition_instances
  ExtensionScripts.record(:select_definition_instances, ExtensionScripts.global_text('srb_cur_definition'))
  true
end

def delete_definition_instances
  ExtensionScripts.record(:delete_definition_instances, ExtensionScripts.global_text('srb_cur_definition'))
  true
end

# The place-adjacent tool's observers: the browser methods ask for them to be set or cleared.
def set_place_adjacent_observers
  ExtensionScripts.record(:set_place_adjacent_observers)
  true
end

def clear_place_adjacent_observers
  ExtensionScripts.record(:clear_place_adjacent_observers)
  true
end
