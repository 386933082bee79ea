#pragma once
// What the HTML edit control and the browser view share: a document, its layout at the client width,
// painting, and a vertical scroll bar that shows while the document is taller than the window.
#include "platform/win/controls/control_support.h"
#include "platform/win/html/html_controls.h"
#include "platform/win/html/html_layout.h"

namespace zln::win::detail {

class html_surface : public control_base {
public:
    using control_base::control_base;

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;
    void paint(HDC dc) override;

    html::html_document& document() { return document_; }
    void set_document(html::html_document doc);
    // Marks the layout stale after the document changed, and repaints.
    void document_changed();
    const html::document_layout& layout();
    int scroll_y() const { return scroll_y_; }
    // A client point in document coordinates.
    POINT to_document(POINT client_point) const { return {client_point.x, client_point.y + scroll_y_}; }

protected:
    // Drawn after the document (the edit control's caret).
    virtual void paint_over(HDC dc) {}

private:
    void lay_out_now();
    void set_scroll(int y);

    html::html_document document_;
    html::document_layout layout_;
    bool is_layout_valid_ = false;
    int scroll_y_ = 0;
    wheel_steps wheel_;
};

// The surface of an HTML edit control or view; null for other windows.
html_surface* html_surface_of(HWND hwnd);
html_surface* html_edit_surface(HWND hwnd);
html_surface* html_view_surface(HWND hwnd);

}  // namespace zln::win::detail
