// The Ruby methods of rich-text signs: the sign text stored in and read from a component, and the sign
// dialog run to edit a sign or to make its picture.
#include <filesystem>
#include <system_error>

#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/color_text.h"
#include "zln/foundation/trace/trace.h"
#include "zln/report_docs/sign_globals.h"
#include "zln/report_docs/sign_rtf_data.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/skp_ruby/application/skp_dll_app.h"

namespace zln {
namespace {

cl_global_variable_array& globals() { return global_variables(); }
std::string text_of(const char* global) { return globals().get_global_String(global, 0, 0); }

// The callers read the globals and work files right after this, so they count on the dialog being
// finished when it returns.
void run_sign_dialog() { get_skp_dll_app().do_load_dialog("zltools_get_rtf", "", ""); }

// Replaces an existing target and leaves the source in place. error_text must take two strings,
// the source and then the target.
bool copy_work_file(const std::string& from, const std::string& to, const char* error_text) {
    std::error_code failed;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, failed);
    if (!failed) return true;
    ZLN_TRACE("copy_work_file", 2, 0);
    trace(error_text, from, to);
    return false;
}

// Reads the work file the dialog left into the sign record; false when it is missing or unreadable, or
// its text could not be compressed (the record would still hold the previous sign's text).
bool read_work_file(const std::string& rtf) {
    if (!does_file_exist(rtf, "", true)) return false;
    cl_input_file in;
    if (!in.open_binary(rtf, true, __FILE__, __LINE__)) return false;
    return current_sign_rtf().read_and_compress(in);
}

// Writes the record's plain text to a work file, runs the dialog and reads the result back into
// the record. get_chunks_from_sketchup has to fill rtf_string before each call, because a
// successful read_work_file leaves that string empty and keeps only the stored form.
bool edit_sign(const std::string& name, const std::string& colour) {
    preset_sign_globals();
    globals().set_global_COLORREF("crtf_back_color", static_cast<COLORREF>(get_rgb_from_text(colour)), 0);
    globals().set_global_int("in_edit_dialog", 1, 0);
    std::string rtf = sign_work_file(name, ".rtf");
    globals().set_global_String("srtf_file", rtf, 0);
    if (globals().get_global_double("rrtf_prtout_val", 0, 0) <= 0) globals().set_global_double("rrtf_prtout_val", 1, 0);
    // Done before the dialog opens, since its own repair turns a value of 0 into 1. A model value
    // of 0 becomes 4 with unit 1 here, not a scale of 1 to 1.
    if (globals().get_global_double("rtf_skpout_val", 0, 0) <= 0) {
        globals().set_global_double("rtf_skpout_val", 4, 0);
        globals().set_global_int("irtf_skpout_unit", 1, 0);
    }
    // Must come before the dialog, which may start the renderer that uses these profile entries.
    write_sign_settings_to_profile();
    remove_file(rtf);
    // Reset so that a 1 left from an earlier run is not taken for the user's consent; after the
    // dialog only 1 counts as accepted.
    globals().set_global_int("irtf_mode", 0, 0);
    globals().set_global_int("irtf_try", 1, 0);

    cl_output_file out;
    if (!out.open_binary(rtf, true)) {
        ZLN_TRACE("dll_call_edit_sign", 2, 0);
        trace("Could not write temporary RTF file: %s", rtf);
        return false;
    }
    out.write(current_sign_rtf().rtf_string.data(), current_sign_rtf().rtf_string.size());
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here and not
    // in write().
    if (!out.close()) {
        ZLN_TRACE("dll_call_edit_sign", 2, 0);
        trace("Could not write temporary RTF file: %s", rtf);
        return false;
    }

    run_sign_dialog();
    std::string picture = text_of("srtf_image_file");
    // Not accepted: both work files go, and the sign record keeps the text it had.
    if (globals().get_global_int("irtf_mode", 0, 0) != 1) {
        remove_file(rtf);
        remove_file(picture);
        return false;
    }
    if (!does_file_exist(rtf, "", true)) return false;
    if (does_file_exist(picture, "", true)) {
        std::string new_picture = sign_work_file(text_of("srtf_new_component_name"), ".png");
        // Names that differ only in letter case mean one file on Windows, and copying a file onto
        // itself fails, so the copy is left out then.
        if (!is_same_sign_file(picture, new_picture)) {
            if (!copy_work_file(picture, new_picture, "Cannot copy RTF image file: %s\nto:\n%s")) return false;
            globals().set_global_String("srtf_image_file", new_picture, 0);
        }
    }
    return read_work_file(rtf);
}

// Try 1 starts from nothing, while later tries keep the files and sizes of the one before. The
// result tells whether the text reached the record and any renaming worked, not whether there is a
// picture.
bool rtf_to_png(const std::string& name, COLORREF colour, int try_number) {
    globals().set_global_COLORREF("crtf_back_color", colour, 0);
    std::string picture = sign_work_file(name, ".png");
    std::string rtf = sign_work_file(name, ".rtf");
    globals().set_global_String("srtf_image_file", picture, 0);
    globals().set_global_String("srtf_file", rtf, 0);
    preset_sign_globals();
    globals().set_global_int("in_edit_dialog", 0, 0);
    // A leftover picture would make the dialog show it on "init" instead of starting the renderer,
    // and leftover sizes would be applied to a new sign.
    if (try_number == 1) {
        remove_file(picture);
        remove_file(rtf);
        for (const char* size : {"rrtf_img_width", "rrtf_img_height", "rrtf_sign_width", "rrtf_sign_height"})
            globals().set_global_double(size, 0, 0);
    }
    globals().set_global_int("irtf_try", try_number, 0);
    run_sign_dialog();

    // The text enters the record before any renaming, so the moves below do not affect what is
    // stored in the component.
    if (!read_work_file(rtf)) return false;
    // Text without a picture still succeeds; the files then keep the names they were made under.
    if (!does_file_exist(picture, "", true)) return true;
    std::string new_name = text_of("srtf_new_component_name");
    std::string new_picture = sign_work_file(new_name, ".png");
    std::string new_rtf = sign_work_file(new_name, ".rtf");
    if (is_same_sign_file(picture, new_picture)) return true;
    // Each file is copied before its source is removed, so a failed copy leaves that source on
    // disk. The globals switch to the new names only after both copies have worked.
    if (!copy_work_file(picture, new_picture, "Cannot copy RTF image file: %s\nto:\n%s")) return false;
    remove_file(picture);
    if (!copy_work_file(rtf, new_rtf, "Cannot copy RTF file: %s\nto:\n%s")) return false;
    remove_file(rtf);
    globals().set_global_String("srtf_file", new_rtf, 0);
    globals().set_global_String("srtf_image_file", new_picture, 0);
    return true;
}

}  // namespace

// Stores the form made by the last successful read_work_file, so it belongs after edit_sign or
// rtf_to_png has returned true.
VALUE dll_call_store_chunks_in_sketchup(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_store_chunks_in_sketchup", {
        current_sign_rtf().store_chunks_in_sketchup(argv[0]);
        return Qtrue;
    });
}

// Replaces the whole sign record with the component's text, which edit_sign then writes out for
// editing.
VALUE dll_call_get_chunks_from_sketchup(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_get_chunks_from_sketchup",
                      { return current_sign_rtf().get_chunks_from_sketchup(argv[0]); });
}

VALUE dll_call_edit_sign(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_edit_sign",
                      { return bool_to_value(edit_sign(value_to_CString(argv[0]), value_to_CString(argv[1]))); });
}

// Takes the name, the colour and the try number. The colour is a COLORREF number here, while
// dll_call_edit_sign takes it as text.
VALUE dll_call_rtf_to_png(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_rtf_to_png", {
        return bool_to_value(rtf_to_png(value_to_CString(argv[0]), static_cast<COLORREF>(cl_ruby::value_to_int(argv[1])),
                                        cl_ruby::value_to_int(argv[2])));
    });
}

}  // namespace zln
