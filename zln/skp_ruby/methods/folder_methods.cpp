// The Ruby side's questions about the product's folders, INI values, file pickers and writable files.
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// The folder methods differ only in the folder function they answer with.
VALUE folder_method(const char* method_name, std::string (*folder)()) {
    // The folder function is called inside the framed body, not beforehand by the caller, so
    // whatever goes wrong in it happens under method_name.
    return ZLN_FRAMED(method_name, { return CString_to_value(folder()); });
}

// Picker dialog types of browse_for_file for the Ruby side's modes.
int file_dialog_type_of_mode(int mode) {
    // Modes 1 and 2 have types of their own and every other number falls through to the save type:
    // mode 2 gives 1, while modes 3, 0 and -1 all give 2.
    if (mode == 1) return 0;  // an existing file to open
    if (mode == 2) return 1;  // a file to open, unchecked
    return 2;                 // a file to save, asking before overwriting
}

}  // namespace

// Each answers one folder function's folder.
#define ZLN_FOLDER_METHOD(method, folder) \
    VALUE method(VALUE, const VALUE*) { return folder_method("RUZU_calls::" #method, folder); }
// The macro joins string literals to build the framed name from the method's own name, here
// "RUZU_calls::dll_call_get_user_folder", so the two stay equal when a row is added or renamed.
ZLN_FOLDER_METHOD(dll_call_get_user_folder, get_my_documents_product_folder)
ZLN_FOLDER_METHOD(dll_call_get_project_folder, get_project_folder)
ZLN_FOLDER_METHOD(dll_call_get_my_documents_folder, get_my_documents_folder)
ZLN_FOLDER_METHOD(dll_call_get_user_app_data_folder, get_appdata_product_folder)
ZLN_FOLDER_METHOD(dll_call_get_zln_app_data_folder, get_appdata_zln_folder)
ZLN_FOLDER_METHOD(dll_call_get_install_folder, get_installation_folder)
ZLN_FOLDER_METHOD(dll_call_get_program_files, get_program_files)
ZLN_FOLDER_METHOD(dll_call_get_zln_user_folder, get_my_documents_zln_folder)
#undef ZLN_FOLDER_METHOD

VALUE dll_call_get_report_folder(VALUE, const VALUE*) {
    // An empty folder becomes nil here, while folder_method would hand over an empty String. Ruby
    // counts an empty String as true, so nil is what lets a script test the answer directly.
    return ZLN_FRAMED("RUZU_calls::dll_call_get_report_folder", {
        std::string folder = get_reports_folder();
        return folder.empty() ? Qnil : CString_to_value(folder);
    });
}

VALUE dll_call_get_install_target_dir(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_install_target_dir", {
        return CString_to_value(get_product_location(value_to_CString(argv[0]), value_to_CString(argv[1])));
    });
}

VALUE dll_call_set_application_folder(VALUE, const VALUE* argv) {
    // The converted text replaces the folder held by the application object that dll_call_init
    // also reaches through get_skp_dll_app(). Nothing is looked up on disk at this point.
    return ZLN_FRAMED("RUZU_calls::dll_call_set_application_folder", {
        get_skp_dll_app().application_folder = value_to_CString(argv[0]);
        return Qtrue;
    });
}

VALUE dll_call_get_module_version(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_module_version", {
        return CString_to_value(get_application_version(value_to_CString(argv[0]), true));
    });
}

VALUE dll_call_getini(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_getini", {
        return CString_to_value(get_private_profile_string(value_to_CString(argv[0]), value_to_CString(argv[1]),
                                                           value_to_CString(argv[2]), value_to_CString(argv[3])));
    });
}

VALUE dll_call_putini(VALUE, const VALUE* argv) {
    // The answer is nil after a normal write, so a script must not read nil as a failure.
    return ZLN_FRAMED("RUZU_calls::dll_call_putini", {
        write_private_profile_string(value_to_CString(argv[0]), value_to_CString(argv[1]), value_to_CString(argv[2]),
                                     value_to_CString(argv[3]));
        return Qnil;
    });
}

VALUE dll_call_check_file_for_write(VALUE, const VALUE* argv) {
    // The last flag is passed on inverted. With nil, false, nil in argv[1] to argv[3], the check
    // receives 1, 0 and false; with false in argv[3] it receives true as its last argument.
    return ZLN_FRAMED("RUZU_calls::dll_call_check_file_for_write", {
        // Only false clears a flag: the Ruby side leaves out (nil) the flags it wants set.
        auto is_set = [](VALUE flag) { return flag != Qfalse; };
        return bool_to_value(check_file_for_write(value_to_CString(argv[0]), "ruby file", is_set(argv[1]) ? 1 : 0,
                                                  is_set(argv[2]) ? 1 : 0, !is_set(argv[3])));
    });
}

VALUE dll_call_browse_file(VALUE, const VALUE* argv) {
    // All four arguments are converted before the dialog opens, so a bad one fails without showing
    // anything. When the picker reports no choice, chosen is emptied in case it was partly filled,
    // and Ruby gets an empty String, not nil.
    return ZLN_FRAMED("RUZU_calls::dll_call_browse_file", {
        std::string title = value_to_CString(argv[0]);
        std::string start = value_to_CString(argv[1]);
        std::string kind = value_to_CString(argv[2]);
        int mode = cl_ruby::value_to_int(argv[3]);
        std::string chosen;
        if (!browse_for_file(get_parent_window(), title, start, chosen, kind, file_dialog_type_of_mode(mode)))
            chosen.clear();
        return CString_to_value(chosen);
    });
}

VALUE dll_call_browse_for_folder(VALUE, const VALUE* argv) {
    // As in dll_call_browse_file, no choice is answered with an empty String, so scripts must test
    // for emptiness.
    return ZLN_FRAMED("RUZU_calls::dll_call_browse_for_folder", {
        std::string chosen;
        if (!browse_for_folder(get_parent_window(), value_to_CString(argv[0]), value_to_CString(argv[1]), chosen))
            chosen.clear();
        return CString_to_value(chosen);
    });
}

}  // namespace zln
