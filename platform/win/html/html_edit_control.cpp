// The HTML edit control: a document the user edits by typing at a caret. The caret stands at the end
// of the body until a click places it; Enter starts a paragraph, Backspace deletes. A typed character
// comes as WM_CHAR, one outside ASCII as its bytes in the ANSI code page (UTF-8), one message each.
#include "platform/text/utf8.h"
#include "platform/win/core/code_page.h"
#include "platform/win/html/html_editing.h"
#include "platform/win/html/html_surface.h"

namespace zln::win::detail {
namespace {

class html_edit : public html_surface {
public:
    html_edit(HWND hwnd, const CREATESTRUCT&) : html_surface(hwnd) {}

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void paint_over(HDC dc) override;
    html::caret_position& caret() {
        if (!caret_.node) caret_ = html::caret_at_end(document());
        return caret_;
    }
    void character(char32_t c);
    HRESULT load(const html_bytes* bytes);
    HRESULT save(std::string* out) const;

    html::caret_position caret_;  // no node: the end of the body
    typed_characters typing_;
};

HRESULT html_edit::load(const html_bytes* bytes) {
    if (!bytes) return E_POINTER;
    set_document(html::html_document::parse(std::string_view(bytes->data ? bytes->data : "", bytes->data ? bytes->size : 0)));
    caret_ = {};
    return S_OK;
}

HRESULT html_edit::save(std::string* out) const {
    if (!out) return E_POINTER;
    *out = const_cast<html_edit*>(this)->document().save();
    return S_OK;
}

void html_edit::character(char32_t c) {
    if (style() & ES_READONLY) return;
    if (c == '\r' || c == '\n') {
        html::split_block(document(), caret());
    } else if (c == '\b') {
        html::delete_backward(document(), caret());
    } else if (c >= 0x20 || c == '\t') {
        std::string bytes;
        platform::append_utf8_character(bytes, c);
        html::insert_text(caret(), bytes);
    } else {
        return;
    }
    document_changed();
}

void html_edit::paint_over(HDC dc) {
    if (!has_focus()) return;
    POINT top;
    int height = 0;
    if (!html::caret_place(layout(), dc, caret().node, caret().offset, top, height)) return;
    top.y -= scroll_y();
    MoveToEx(dc, top.x, top.y, nullptr);
    LineTo(dc, top.x, top.y + height);
}

LRESULT html_edit::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case HEM_LOADHTML: return load(reinterpret_cast<const html_bytes*>(lparam));
    case HEM_SAVEHTML: return save(reinterpret_cast<std::string*>(lparam));
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        POINT p = to_document({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        HDC dc = GetDC(hwnd);
        html::text_hit hit = html::hit_text(layout(), dc, p);
        if (dc) ReleaseDC(hwnd, dc);
        caret_ = {const_cast<html::html_node*>(hit.node), hit.offset};
        redraw();
        return 0;
    }
    case WM_CHAR: typing_.add(wparam, [this](char32_t c) { character(c); }); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: redraw(); return html_surface::handle(message, wparam, lparam);
    default: return html_surface::handle(message, wparam, lparam);
    }
}

[[maybe_unused]] const bool registered = (register_control_class<html_edit>(HTMLEDIT_CLASSA), true);

}  // namespace

html_surface* html_edit_surface(HWND hwnd) { return control_of_class<html_edit>(hwnd, HTMLEDIT_CLASSA); }

}  // namespace zln::win::detail
