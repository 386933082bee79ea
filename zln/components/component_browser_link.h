#pragma once
// What the report methods need of the component-select browser and its preview view: the browser and
// the view fill these hooks when they are built. Until then the calls find no browser and no view.
#include <functional>
#include <string>

#include "platform/win/afx/cwnd.h"
#include "zln/foundation/text/fpt.h"

namespace zln {

// The triangle-and-line preview of a component in the browser. The last argument of each call is a
// flag word that these callers always pass as 0.
class cl_component_preview_view {
public:
    virtual ~cl_component_preview_view() = default;
    // In marked mode new faces and edges go to the marked lists.
    virtual bool is_marked_mode() const = 0;
    virtual void add_triangle(const fpt vertices[3], const fpt normals[3], COLORREF colour, int flags) = 0;
    virtual void add_marked_triangle(const fpt vertices[3], const fpt normals[3], COLORREF colour, int flags) = 0;
    virtual void add_line(const fpt& from, const fpt& to, int flags) = 0;
    virtual void add_marked_line(const fpt& from, const fpt& to, int flags) = 0;
};

struct component_browser_hooks {
    // Finds SketchUp's component folder, keeps its path for the browser and writes the component name file.
    std::function<void()> prepare_component_files;
    // Opens a modeless browser on the parent (its title when one is given); the browser's window.
    std::function<HWND(CWnd* parent, const std::string& title)> open_browser;
    std::function<void(HWND browser)> enable_place_button;
    // The preview view of the browser now open; null when there is none.
    std::function<cl_component_preview_view*()> current_preview_view;
};

component_browser_hooks& get_component_browser_hooks();

class cl_skp_lib_select_dlg;
// Fills the hooks with the component browser; the application object's start calls it.
void install_component_browser();
// Whether any browser was made in this process (never cleared).
bool component_browser_was_created();
// The newest browser while its window exists, else null.
cl_skp_lib_select_dlg* current_component_browser();

}  // namespace zln
