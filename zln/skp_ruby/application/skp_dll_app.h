#pragma once
// The maker's common application object of a SketchUp extension library: what the library knows of its
// host (SketchUp's main window, the prefix of Ruby commands, the application folder, the length unit)
// and the arrays that the product's subsystems share. The product derives its own class from it; there
// is exactly one object per loaded library.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zln/skp_ruby/application/application_records.h"
#include "platform/win/core/win_api.h"
#include "zln/foundation/files/zip_file.h"

namespace zln {

// The part of the class library's application object that the library uses: its names, the registry
// key and the main window of its thread.
class cl_win_app {
public:
    virtual ~cl_win_app() = default;
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return 0; }
    // The registry key of the application; the profile then takes the application's name.
    void SetRegistryKey(const std::string& key);

    std::string app_name;
    std::string registry_key;
    std::string profile_name;
    HWND main_window = nullptr;
};

// Other subsystems' work that the start-up and dialog loading call. Each is filled by the subsystem
// that owns it; until then they do nothing (a dialog cannot be loaded).
struct application_object_hooks {
    std::function<void()> add_dialog_commands;       // fills the dialog-command table
    std::function<void()> load_report_tab_dialog;    // the Create Report dialog, run modally
};
application_object_hooks& get_application_object_hooks();

class cl_skp_dll_app : public cl_win_app {
public:
    cl_skp_dll_app() = default;
    cl_skp_dll_app(const cl_skp_dll_app&) = delete;
    cl_skp_dll_app& operator=(const cl_skp_dll_app&) = delete;

    bool InitInstance() override;
    int ExitInstance() override;

    // The body of dll_call_init; the second text is not read.
    void do_dll_init(const std::string& prefix, const std::string& unused, const std::string& edition_name,
                     int sketchup_unit, const std::string& sketchup_version);
    // SketchUp's main window, else the foreground window (null when there is none).
    HWND get_sketchup_window();
    // 0 the dialog is open modelessly, 1 a modal dialog ended without its result, 2 with it or failed.
    unsigned do_load_dialog(const std::string& name, const std::string& file, const std::string& parent);

    // The readers of the application's image packs: "comm", and every other application's.
    cl_zip_file& comm_pack_zip();
    cl_zip_file& other_pack_zip();

    HWND sketchup_window = nullptr;
    std::string ruby_command_prefix;
    std::string application_folder;
    bool closing = false;
    int length_unit = 1;  // inches

    std::vector<std::string> material_texts;  // read by the material library
    std::vector<std::string> comm_list_box_entries;  // the entries the list-box dialog command offers
    // The application's zip reader for material style archives and the material files inside them; a
    // user closes it before opening another archive.
    cl_zip_file zip_reader;
    void* dialog_runtime_data = nullptr;
    // Kept while a described dialog is being loaded.
    std::string loading_dialog_name;
    std::string loading_dialog_file;
    void* loading_dialog = nullptr;
};

// SketchUp's unit numbers 0 to 4 (inches, feet, mm, cm, m) become the library's unit codes; any other
// number changes nothing.
void set_length_unit(cl_skp_dll_app& app, int sketchup_unit);

// The window when it is still a window of this process whose title holds " - SketchUp", else null.
HWND check_for_sketchup_window(HWND window, const std::string& tag);

// The one application object of the library (the product's).
cl_skp_dll_app& get_skp_dll_app();

}  // namespace zln
