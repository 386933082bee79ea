// The Ruby methods that initialise the library for an edition and set the length unit.
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/foundation/files/folders.h"

namespace zln {

VALUE dll_call_init(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_init", {
        std::string prefix = value_to_charp(argv[0]);
        std::string unused = value_to_charp(argv[1]);
        std::string edition_name = value_to_charp(argv[2]);
        int sketchup_unit = cl_ruby::value_to_int(argv[3]);
        std::string sketchup_version = value_to_charp(argv[4]);
        get_dll_folder();  // computed from the library's own module and kept
        get_skp_dll_app().do_dll_init(prefix, unused, edition_name, sketchup_unit, sketchup_version);
        return Qtrue;
    });
}

VALUE dll_call_set_unit(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_set_unit", {
        set_length_unit(get_skp_dll_app(), cl_ruby::value_to_int(argv[0]));
        return Qtrue;
    });
}

}  // namespace zln
