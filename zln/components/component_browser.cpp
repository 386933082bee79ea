// The component browser behind the report methods' hooks: the newest browser, the flag that one was
// ever made, and the hooks' bodies.
#include "zln/components/component_browser_link.h"
#include "zln/components/component_data.h"
#include "zln/components/component_preview_state.h"
#include "zln/components/skp_lib_select_dlg.h"
#include "zln/components/skp_name_files.h"

namespace zln {
namespace {

bool& browser_created_cbr() {
    static bool created = false;
    return created;
}

HWND& newest_browser_window_cbr() {
    static HWND window = nullptr;
    return window;
}

cl_skp_lib_select_dlg*& newest_browser_cbr() {
    static cl_skp_lib_select_dlg* browser = nullptr;
    return browser;
}

cl_skp_lib_select_dlg* browser_of_window_cbr(HWND window) {
    if (!window || !::IsWindow(window)) return nullptr;
    return dynamic_cast<cl_skp_lib_select_dlg*>(CWnd::FromHandlePermanent(window));
}

}  // namespace

bool component_browser_was_created() { return browser_created_cbr(); }

cl_skp_lib_select_dlg* current_component_browser() {
    // The browser frees itself when its window goes; the handle tells whether it still lives.
    return browser_of_window_cbr(newest_browser_window_cbr()) ? newest_browser_cbr() : nullptr;
}

void install_component_browser() {
    auto& hooks = get_component_browser_hooks();
    hooks.prepare_component_files = [] {
        component_data().skp_component_folder = get_skp_component_paths();
        get_skp_files(false);
    };
    hooks.open_browser = [](CWnd* parent, const std::string& title) -> HWND {
        auto* browser = new cl_skp_lib_select_dlg(parent);
        browser_created_cbr() = true;
        newest_browser_cbr() = browser;
        if (!browser->Create(component_browser_template, parent)) {
            delete browser;
            newest_browser_cbr() = nullptr;
            newest_browser_window_cbr() = nullptr;
            return nullptr;
        }
        newest_browser_window_cbr() = browser->m_hWnd;
        if (!title.empty()) browser->SetWindowText(title.c_str());
        return browser->m_hWnd;
    };
    hooks.enable_place_button = [](HWND window) {
        if (auto* browser = browser_of_window_cbr(window)) browser->enable_place_button();
    };
}

}  // namespace zln
