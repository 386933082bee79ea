// The sign dialog's command: shows the sign picture, sizes the sign from the drawing scale (or the scale
// from a typed size), enables what can be used yet, and runs the sign renderer Glyphcast.
#include <string>
#include <vector>

#include "platform/process/child_process.h"
#include "platform/process/command_line.h"
#include "platform/process/shell_open.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/ximage.h"
#include "zln/report_docs/sign_globals.h"
#include "zln/report_docs/sign_scale.h"
#include "zln/skp_ruby/application/skp_dll_app.h"

namespace zln {
namespace {

constexpr const char* method_name = "dc_ovdll_rtf_dlg";
// Glyphcast is polled this often, for as long as the user works in it.
constexpr int poll_ms = 25;

cl_global_variable_array& globals() { return global_variables(); }

// Controls that need an RTF file; the scale ones only without the override, the size ones only with it.
constexpr const char* rtf_controls[] = {"place", "orient", "orient4", "glue", "always_face", "offset", "override"};
constexpr const char* scale_controls[] = {"skpout", "prtout", "rtf_skpout_val", "rrtf_prtout_val"};
constexpr const char* size_controls[] = {"width", "height"};

// Serves one command call and then goes away, so whatever must last until the next call is put in
// the globals. The constructor reads the file names, edit flag and try number once; a global
// changed later in the same call is not seen through these members.
class sign_dialog_run {
public:
    sign_dialog_run(cl_dynamic_dialog* dialog, std::string parameter)
        : dialog_(dialog),
          parameter_(std::move(parameter)),
          picture_(globals().get_global_String("srtf_image_file", 0, 0)),
          rtf_(globals().get_global_String("srtf_file", 0, 0)),
          in_edit_(globals().get_global_int("in_edit_dialog", 0, 0)),
          try_number_(globals().get_global_int("irtf_try", 0, 0)) {}

    // "init" may go on to run the renderer, "update" only recomputes, "create" runs the renderer
    // on request, and any other parameter does nothing and returns 0. On "update" do_getvals comes
    // before size(), because size() takes most of its input from the globals, not from the
    // controls.
    int run() {
        if (parameter_ == "init") {
            show();
            size();
            return start_editor_ ? create() : 0;
        }
        if (parameter_ == "update") {
            dialog_->do_getvals(DO_DIALOG_AND_CONNECTED);
            size();
            return 0;
        }
        if (parameter_ == "create") return create();
        return 0;
    }

private:
    void set_button_texts() {
        set_control_text(dialog_, "place", "Place");
        set_control_text(dialog_, "edit", "Edit");
    }

    void show() {
        // Without a picture there is nothing to load or measure. start_editor_ only records this;
        // run() still lets size() set up the controls before it calls create().
        if (!does_file_exist(picture_, "", true)) {
            set_button_texts();
            dialog_->set_dialog_title("Place Rich Text Document");
            start_editor_ = true;
            return;
        }
        cl_ximage image;
        bool loaded = image.load_file(picture_, get_image_type_from_extension("png"));
        // A newly shown picture has no previous sign size, so the next size() hands zeros to
        // compute_sign_scale as the last width and height.
        globals().set_global_double("rrtf_last_sign_width", 0, 0);
        globals().set_global_double("rrtf_last_sign_height", 0, 0);
        // A picture that exists but fails to load counts as 0 by 0, so the measures of an earlier
        // picture are not used for it.
        globals().set_global_double("rrtf_img_width", loaded ? image.width() : 0, 0);
        globals().set_global_double("rrtf_img_height", loaded ? image.height() : 0, 0);
        if (cl_image_box* box = dialog_->get_image_box("sample")) box->load_image(picture_);
        if (try_number_ > 1) set_button_texts();
    }

    // A unit choice that shows a unit number replaces the global's.
    int chosen_unit(const char* sid, int unit) const {
        cl_dialog_item* item = dialog_->get_control(sid);
        if (!item || !item->m_hWnd || !item->IsWindowVisible()) return unit;
        // Starting at -1 makes a read that stores nothing fail the range check, and the global's
        // unit stays. With 2 in the global, a control value of 3 gives 3, while 7 gives 2.
        int value = -1;
        get_control_int_value(dialog_, sid, value);
        return value >= 0 && value <= 4 ? value : unit;
    }

    // A scale value that is not above 0 becomes 1, stored and shown.
    double positive_scale_value(const char* global) {
        double value = globals().get_global_double(global, 0, 0);
        if (value > 0) return value;
        globals().set_global_double(global, 1, 0);
        set_control_double_value(dialog_, global, 1);
        return 1;
    }

    void size() {
        // Collects the inputs, lets compute_sign_scale work on them, then carries the results back
        // to globals and controls. Both scale values are above 0 by then, since
        // positive_scale_value replaces the others. For the picture size it relies on show()
        // having filled the image globals.
        sign_scale_state s;
        s.printed_unit = chosen_unit("prtout", globals().get_global_int("irtf_prtout_unit", 0, 0));
        s.model_unit = chosen_unit("skpout", globals().get_global_int("irtf_skpout_unit", 0, 0));
        s.printed_value = positive_scale_value("rrtf_prtout_val");
        s.model_value = positive_scale_value("rtf_skpout_val");
        s.image_width = globals().get_global_double("rrtf_img_width", 0, 0);
        s.image_height = globals().get_global_double("rrtf_img_height", 0, 0);
        s.override_scale = globals().get_global_bool("brtf_override_scale", 0, 0);
        s.sign_width = globals().get_global_double("rrtf_sign_width", 0, 0);
        s.sign_height = globals().get_global_double("rrtf_sign_height", 0, 0);
        s.last_width = globals().get_global_double("rrtf_last_sign_width", 0, 0);
        s.last_height = globals().get_global_double("rrtf_last_sign_height", 0, 0);

        sign_scale_result changed = compute_sign_scale(s);
        // Each result goes to its global and its control together, so the two agree. Values not
        // flagged as changed are left alone, which keeps what the user typed in those fields.
        if (changed.width_changed) {
            globals().set_global_double("rrtf_sign_width", s.sign_width, 0);
            set_control_double_value(dialog_, "width", s.sign_width);
        }
        if (changed.height_changed) {
            globals().set_global_double("rrtf_sign_height", s.sign_height, 0);
            set_control_double_value(dialog_, "height", s.sign_height);
        }
        if (changed.model_value_changed) {
            globals().set_global_double("rtf_skpout_val", s.model_value, 0);
            set_control_double_value(dialog_, "rtf_skpout_val", s.model_value);
        }
        if (changed.scale_kept_for_empty_picture) {
            ZLN_TRACE(method_name, 1, 0);
            trace("No picture height to work the scale out from; the scale stays %f", s.model_value);
        }
        enable_controls(s.override_scale);
        // Only a complete size is remembered as the last one. A width of 30 with a height of 0
        // leaves the earlier pair in place.
        if (s.sign_width != 0 && s.sign_height != 0) {
            globals().set_global_double("rrtf_last_sign_width", s.sign_width, 0);
            globals().set_global_double("rrtf_last_sign_height", s.sign_height, 0);
        }
    }

    void enable_controls(bool override_scale) {
        // The file is looked up on every pass, so the controls open as soon as the text exists.
        // Without it all three groups are off; with it the override decides: off enables the scale
        // controls, on enables width and height, never both.
        bool has_rtf = does_file_exist(rtf_, "", true);
        for (const char* sid : rtf_controls) dialog_->enable_control(sid, has_rtf);
        for (const char* sid : scale_controls) dialog_->enable_control(sid, has_rtf && !override_scale);
        for (const char* sid : size_controls) dialog_->enable_control(sid, has_rtf && override_scale);
        // The name is locked only on the first try of an edit. With in_edit_ 1 and try 1 it is
        // disabled; with try 2, or with in_edit_ 0, it can be typed.
        dialog_->enable_control("component_name", !(in_edit_ != 0 && try_number_ <= 1));
    }

    // Keeps the dialog and SketchUp's window painted while the user works in the renderer.
    void repaint_windows() {
        // The waiting loop in create() handles no window messages itself, so painting has to be
        // forced here. The handles are tested each time because a window may go away during the
        // wait.
        if (dialog_->m_hWnd && ::IsWindow(dialog_->m_hWnd)) dialog_->UpdateWindow();
        if (HWND host = get_skp_dll_app().get_sketchup_window(); host && ::IsWindow(host)) ::UpdateWindow(host);
    }

    void bring_windows_forward() {
        // The order matters: SketchUp's window is raised first and the dialog second, so that the
        // dialog ends up in front.
        if (HWND host = get_skp_dll_app().get_sketchup_window(); host && ::IsWindow(host)) ::SetForegroundWindow(host);
        if (dialog_->m_hWnd && ::IsWindow(dialog_->m_hWnd)) {
            dialog_->SetForegroundWindow();
            dialog_->UpdateWindow();
        }
    }

    // Blocks until the renderer ends, then takes over its picture, colour and settings. Returns -1
    // when the program cannot be used and 0 otherwise, also when no picture came out of it.
    int create() {
        COLORREF colour = globals().get_global_COLORREF("crtf_back_color", 0, 0);
        std::string program = with_trailing_separator(get_installation_folder()) + "Glyphcast";
        if (!does_file_exist(program, "EXE file", false)) return -1;
        if (!platform::is_executable_file(program)) {
            ZLN_TRACE(method_name, 2, 0);
            trace("'%s' is not a program: %s", "EXE file", program);
            return -1;
        }
        // Each element is one argument, so a path with blanks needs no quoting here; the joined
        // text above serves the trace only. The colour travels as a decimal COLORREF, with red in
        // the lowest byte: pure red is "255".
        std::vector<std::string> argv = {program, "-d", "xxx not used yet?", "-c", std::to_string(colour), "-o", picture_,
                                         "-k", "Zelnor Systems", "-a", get_skp_dll_app().profile_name};
        {
            ZLN_TRACE(method_name, 0, 0);
            trace("Starting the sign renderer: %s", platform::join_command_line(argv));
        }
        platform::start_result started = platform::start_process(argv);
        if (started.child.is_started()) {
            while (!wait_process_step(started.child, poll_ms)) repaint_windows();
            trace_exit_status(started.child, "Glyphcast");
        }
        bring_windows_forward();
        // No picture means nothing to take over, so the colour global and the stored settings stay
        // as they were.
        if (!does_file_exist(picture_, "", true)) return 0;

        // The colour passed to the renderer is also the fallback here, so a profile without the
        // entry keeps it.
        colour = static_cast<COLORREF>(get_profile_int("Options", "back_color", static_cast<int>(colour), true));
        globals().set_global_COLORREF("crtf_back_color", colour, 0);
        set_control_int_value(dialog_, "back_color", static_cast<int>(colour));
        read_sign_settings_from_profile();
        // The picture now exists, so show() loads it and stores its measures, and size() must
        // follow to work from them.
        start_editor_ = false;
        show();
        size();
        return 0;
    }

    // Belongs to the caller; this class uses it and does not delete it.
    cl_dynamic_dialog* dialog_;
    std::string parameter_;
    std::string picture_;
    std::string rtf_;
    int in_edit_;
    int try_number_;
    bool start_editor_ = false;
};

}  // namespace

// The presets come first because size() reads the placement globals.
int dc_ovdll_rtf_dlg(cl_dialog_command& command) {
    preset_sign_globals();
    return sign_dialog_run(command.dialog, command.get_string_parameter(1, "")).run();
}

}  // namespace zln
