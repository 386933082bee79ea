# The extension's sign scripts, minimal: editing a rich-text sign as the toolbar's "Edit Sign" does. The
# sign's text is loaded from its component, the dialog's name box is given the sign's name, and the
# library's sign dialog runs; an accepted sign's new text goes back into the component. Records its calls.
def rb_edit_sign(sign, name, colour = '#FFFFFF')
  ExtensionScripts.record(:rb_edit_sign, name, colour)
  library = ExtensionScripts.library
  library.dll_call_get_chunks_from_sketchup(sign) if sign
  library.dll_call_set_global_String('srtf_new_component_name', name)
  accepted = library.dll_call_edit_sign(name, colour)
  library.dll_call_store_chunks_in_sketchup(sign) if accepted && sign
  accepted
end
