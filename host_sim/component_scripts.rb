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

# The place-adjacent tool's observers: the browser methods ask for them to be set or cleared.
def set_place_adjacent_observers
  ExtensionScripts.record(:set_place_adjacent_observers)
  true
end

def clear_place_adjacent_observers
  ExtensionScripts.record(:clear_place_adjacent_observers)
  true
end
