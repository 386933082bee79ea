// The HTML edit control: a document the user edits by typing at a caret. The caret stands at the end
// of the body until a click places it; a drag, a Shift+click, Shift with the caret keys, a double click
// (a word) and Ctrl+A select, and typing, Enter, Backspace and Delete replace the selection. Enter
// starts a paragraph, Backspace and Delete take a character or join two paragraphs. A typed character
// comes as WM_CHAR, one outside ASCII as its bytes in the ANSI code page (UTF-8), one message each.
#include <algorithm>
#include <set>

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
    // The texts the layout shows, in document order: where a caret can stand.
    std::vector<html::html_node*> shown_texts();
    bool has_selection() const {
        return anchor_.node && (anchor_.node != caret_.node || anchor_.offset != caret_.offset);
    }
    // The selection's first and last position.
    std::pair<html::caret_position, html::caret_position> selection();
    // Moves the caret; with extend the selection's anchor stays where it was.
    void move_to(html::caret_position at, bool extend);
    void delete_selection();
    html::caret_position position_at(POINT client_point);
    void key(WPARAM vk);
    void character(char32_t c);
    HRESULT load(const html_bytes* bytes);
    HRESULT save(std::string* out) const;

    html::caret_position caret_;   // no node: the end of the body
    html::caret_position anchor_;  // the selection's other end; no node: nothing selected
    selecting_drag drag_;
    typed_characters typing_;
};

HRESULT html_edit::load(const html_bytes* bytes) {
    if (!bytes) return E_POINTER;
    set_document(html::html_document::parse(std::string_view(bytes->data ? bytes->data : "", bytes->data ? bytes->size : 0)));
    caret_ = anchor_ = {};
    return S_OK;
}

HRESULT html_edit::save(std::string* out) const {
    if (!out) return E_POINTER;
    *out = const_cast<html_edit*>(this)->document().save();
    return S_OK;
}

std::vector<html::html_node*> html_edit::shown_texts() {
    std::set<const html::html_node*> shown;
    for (const html::layout_piece& p : layout().pieces)
        if (p.kind == html::piece_kind::text && p.node) shown.insert(p.node);
    // The caret's and the anchor's own texts too, when the layout does not show them (an empty
    // paragraph made for typing), at their places in the document.
    std::vector<html::html_node*> texts = html::texts_in_order(document());
    std::erase_if(texts, [&](const html::html_node* t) { return !shown.count(t) && t != caret_.node && t != anchor_.node; });
    return texts;
}

std::pair<html::caret_position, html::caret_position> html_edit::selection() {
    if (!has_selection()) return {caret(), caret()};
    std::vector<html::html_node*> texts = shown_texts();
    return html::is_before(texts, caret_, anchor_) ? std::pair{caret_, anchor_} : std::pair{anchor_, caret_};
}

void html_edit::move_to(html::caret_position at, bool extend) {
    if (extend && !anchor_.node) anchor_ = caret();
    if (!extend) anchor_ = {};
    caret_ = at;
    redraw();
}

void html_edit::delete_selection() {
    auto [from, to] = selection();
    html::delete_range(from, to);
    caret_ = from;
    anchor_ = {};
}

html::caret_position html_edit::position_at(POINT client_point) {
    HDC dc = GetDC(hwnd);
    html::text_hit hit = html::hit_text(layout(), dc, to_document(client_point));
    if (dc) ReleaseDC(hwnd, dc);
    // Below all text: the end of the body (no node, found when it is needed).
    if (!hit.node) return {};
    return {const_cast<html::html_node*>(hit.node), hit.offset};
}

void html_edit::key(WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT: {
        // Without Shift an arrow across a selection stops at its edge.
        if (has_selection() && !shift) {
            auto [from, to] = selection();
            return move_to(vk == VK_LEFT ? from : to, false);
        }
        std::vector<html::html_node*> texts = shown_texts();
        html::caret_position to =
            vk == VK_LEFT ? html::previous_position(texts, caret()) : html::next_position(texts, caret());
        return move_to(to, shift);
    }
    case VK_UP:
    case VK_DOWN: {
        HDC dc = GetDC(hwnd);
        POINT top;
        int height = 0;
        bool placed = html::caret_place(layout(), dc, caret().node, caret().offset, top, height);
        if (dc) ReleaseDC(hwnd, dc);
        if (!placed) return;
        POINT target{top.x, vk == VK_UP ? top.y - 1 : top.y + height};
        if (target.y < 0) return;
        HDC hit_dc = GetDC(hwnd);
        html::text_hit hit = html::hit_text(layout(), hit_dc, target);
        if (hit_dc) ReleaseDC(hwnd, hit_dc);
        if (hit.node) move_to({const_cast<html::html_node*>(hit.node), hit.offset}, shift);
        return;
    }
    case VK_HOME:
    case VK_END: {
        std::vector<html::html_node*> texts = shown_texts();
        if (texts.empty()) return;
        html::caret_position to = vk == VK_HOME ? html::caret_position{texts.front(), 0}
                                                : html::caret_position{texts.back(), texts.back()->text.size()};
        return move_to(to, shift);
    }
    case VK_DELETE: {
        if (style() & ES_READONLY) return;
        if (has_selection()) {
            delete_selection();
        } else {
            std::vector<html::html_node*> texts = shown_texts();
            html::caret_position from = caret(), to = html::next_position(texts, from);
            html::delete_range(from, to);
        }
        document_changed();
        return;
    }
    default: return;
    }
}

void html_edit::character(char32_t c) {
    if (c == 0x01) {  // Ctrl+A
        std::vector<html::html_node*> texts = shown_texts();
        if (texts.empty()) return;
        anchor_ = {texts.front(), 0};
        caret_ = {texts.back(), texts.back()->text.size()};
        redraw();
        return;
    }
    if (style() & ES_READONLY) return;
    if (c != '\r' && c != '\n' && c != '\b' && c < 0x20 && c != '\t') return;
    bool had_selection = has_selection();
    if (had_selection) delete_selection();
    if (c == '\r' || c == '\n') {
        html::split_block(document(), caret());
    } else if (c == '\b') {
        if (!had_selection) html::delete_backward(document(), caret());
    } else {
        std::string bytes;
        platform::append_utf8_character(bytes, c);
        html::insert_text(caret(), bytes);
    }
    document_changed();
}

void html_edit::paint_over(HDC dc) {
    // The selection shows while the control has the focus; the caret while nothing is selected.
    if (!has_focus()) return;
    if (has_selection()) {
        const auto [from, to] = selection();
        const size_t from_offset = from.offset, to_offset = to.offset;  // the lambda takes plain variables
        std::vector<html::html_node*> texts = shown_texts();
        size_t first = std::find(texts.begin(), texts.end(), from.node) - texts.begin();
        size_t last = std::find(texts.begin(), texts.end(), to.node) - texts.begin();
        html::paint_selection(layout(), dc, scroll_y(), [&](const html::layout_piece& p) -> std::pair<size_t, size_t> {
            size_t i = std::find(texts.begin(), texts.end(), p.node) - texts.begin();
            if (i < first || i > last) return {0, 0};
            return {i == first ? from_offset : 0, i == last ? to_offset : p.node->text.size()};
        });
        return;
    }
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
    case WM_LBUTTONDOWN:
        // The caret goes where the click is; with Shift the selection reaches there, and a drag selects.
        typing_.settle([this](char32_t c) { character(c); });
        SetFocus(hwnd);
        move_to(position_at({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}), GetKeyState(VK_SHIFT) < 0);
        drag_.begin(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (drag_.is_active()) move_to(position_at({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}), true);
        return html_surface::handle(message, wparam, lparam);
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: drag_.end(message); return 0;
    case WM_LBUTTONDBLCLK: {
        html::caret_position at = position_at({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        if (!at.node) at = caret();
        auto [from, to] = html::word_around(at.node->text, at.offset);
        anchor_ = {at.node, from};
        caret_ = {at.node, to};
        redraw();
        return 0;
    }
    case WM_KEYDOWN:
        if (wparam == VK_LEFT || wparam == VK_RIGHT || wparam == VK_UP || wparam == VK_DOWN || wparam == VK_HOME ||
            wparam == VK_END || wparam == VK_DELETE)
            typing_.settle([this](char32_t c) { character(c); });
        key(wparam);
        return 0;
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
