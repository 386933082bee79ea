// The tree view: items inserted in place or sorted, their texts (or callback texts), images, states
// and params; selection with its changing and changed notices (changing may refuse), expanding and
// collapsing with theirs; hit tests, item rectangles, scrolling; lines, buttons, check boxes; clicks,
// keys and painting. Label editing is not offered: the style is accepted and does nothing.
#include <algorithm>
#include <cstring>

#include "platform/win/common_controls/list_tree_support.h"
#include "platform/win/common_controls/tree_items.h"
#include "platform/win/core/window_store.h"

namespace zln::win::detail {
namespace {

// Turns tree view messages into changes to a tree_items and draws the rows that result. Input
// passes from handle() to the mouse and key methods, which find an item by hit() or by row and
// call select() or expand(); these ask the owner through notify_tree() before changing state and
// tell it afterwards. Rows are positions in items_.visible(), and top_ is the one drawn at the
// upper edge. Painting and hit testing share row_of(), item_left() and part(), so geometry must be
// changed there for both. A notice runs the owner's code, which may delete items, so nodes are
// looked up again after asking.
constexpr int default_indent = 19;
constexpr int button_size = 9;
constexpr int label_pad = 2;

// Right and bottom edges lie outside, so an empty rectangle contains no point; hit() relies on
// this to pass over a state icon or image that is not there.
bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

class tree_view : public control_base {
public:
    tree_view(HWND hwnd, const CREATESTRUCT&) : control_base(hwnd) {
        // The check box list is made when the style is present at creation. It is held twice:
        // images_ says what to draw, own_check_images_ what to destroy.
        if (style() & TVS_CHECKBOXES) images_[TVSIL_STATE] = own_check_images_ = make_check_box_images();
    }
    ~tree_view() override {
        // Image lists set by the program stay the program's to destroy; this frees just the list
        // made in the constructor, even after another has replaced it in images_.
        if (own_check_images_) ImageList_Destroy(own_check_images_);
    }
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;
    void paint(HDC dc) override;

    const tree_items& items() const { return items_; }
    std::string display_text(HTREEITEM item) const;
    // The middle of the item's part (TVHT_ONITEMBUTTON, ONITEMSTATEICON, ONITEMICON, ONITEMLABEL).
    POINT point_on(HTREEITEM item, UINT which) const {
        // An item under a collapsed ancestor has an empty part, which gives the point 0, 0.
        RECT r = part(item, which);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void scroll_into_view(HTREEITEM item) { ensure_visible(item); }

private:
    tree_items items_;
    // The selected item, or null. select() moves TVIS_SELECTED along with it, and remove() clears
    // it when the item goes.
    HTREEITEM caret_ = nullptr;
    HTREEITEM drop_highlight_ = nullptr;
    // Indexed by TVSIL_NORMAL (0) and TVSIL_STATE (2), hence three slots.
    HIMAGELIST images_[3] = {nullptr, nullptr, nullptr};
    HIMAGELIST own_check_images_ = nullptr;
    int indent_ = default_indent;
    // Zero means that the height follows the font and the image lists.
    int item_height_ = 0;
    int top_ = 0;  // first row shown
    // CLR_NONE, here and for the text, means the system colour looked up at painting time.
    COLORREF background_ = CLR_NONE;
    COLORREF text_colour_ = CLR_NONE;
    // Set by a press here and needed by mouse_up(), so a release whose press went elsewhere sends
    // no click.
    bool pressed_ = false;
    bool right_pressed_ = false;

    int row_height() const;
    SIZE image_size(int kind) const;
    // Whole rows only: a client height of 100 with rows of 16 gives 6. The minimum of one keeps
    // the scrolling sums usable in a window lower than a row.
    int rows_per_page() const { return std::max(1, static_cast<int>(client().bottom) / row_height()); }
    bool has_root_lines() const { return style() & TVS_LINESATROOT; }
    int item_left(HTREEITEM item) const;
    RECT part(HTREEITEM item, UINT which) const;
    HFONT bold_font() const;
    int label_width(HTREEITEM item) const;
    // Rows are placed relative to top_: with top_ 2 and a height of 16, row 3 spans 16 to 32. Rows
    // scrolled off above get negative positions.
    RECT row_of(int row) const { return RECT{0, (row - top_) * row_height(), client().right, (row - top_ + 1) * row_height()}; }
    TVHITTESTINFO hit(POINT p) const;
    TVITEMA describe(HTREEITEM item) const;
    LRESULT notify_tree(UINT code, UINT action, HTREEITEM old_item, HTREEITEM new_item, POINT at = {0, 0}) const;
    HTREEITEM insert(const TVINSERTSTRUCTA& given);
    bool remove(HTREEITEM item);
    bool get_item(TVITEMA& out) const;
    bool set_item(const TVITEMA& given);
    bool select(HTREEITEM item, UINT action);
    bool expand(HTREEITEM item, UINT how, UINT action, bool by_user);
    HTREEITEM next_item(HTREEITEM item, UINT code) const;
    void ensure_visible(HTREEITEM item);
    void set_top(int top);
    void toggle_check(HTREEITEM item);
    void mouse_down(POINT p, bool right);
    void mouse_up(bool right);
    void double_click(POINT p);
    void key_down(int vk);
    void paint_row(HDC dc, HTREEITEM item, int row);
    void paint_lines(HDC dc, HTREEITEM item, int row);
};

std::string tree_view::display_text(HTREEITEM item) const {
    const tree_node* n = items_.node(item);
    if (!n) return {};
    if (!n->text_callback) return n->text;
    // A callback text is fetched from the owner at each use and not stored, so measuring, painting
    // and searching all send this notice.
    char buffer[1024] = "";
    NMTVDISPINFOA info{};
    info.item.mask = TVIF_TEXT;
    info.item.hItem = item;
    info.item.pszText = buffer;
    info.item.cchTextMax = sizeof buffer;
    info.item.lParam = n->param;
    send_notify(hwnd, TVN_GETDISPINFOA, info.hdr);
    // The pointer is read back from the structure because the owner may have aimed it at a string
    // of its own instead of filling the buffer.
    return text_from_buffer(info.item.pszText, sizeof buffer);
}

int tree_view::row_height() const {
    if (item_height_ > 0) return item_height_;
    // With a font height of 13, images 16 high and no state images this is the largest of 16, 17
    // and 1, so 17.
    return std::max({font_height() + 3, static_cast<int>(image_size(TVSIL_NORMAL).cy) + 1,
                     static_cast<int>(image_size(TVSIL_STATE).cy) + 1});
}

// A missing list measures 0 by 0, so the layout sums need no separate case for it.
SIZE tree_view::image_size(int kind) const {
    int cx = 0, cy = 0;
    if (images_[kind]) ImageList_GetIconSize(images_[kind], &cx, &cy);
    return SIZE{cx, cy};
}

// Where the item's own parts begin: one indent per level, one more for lines or buttons at the root.
int tree_view::item_left(HTREEITEM item) const {
    // With an indent of 19 and lines at the root, a top-level item begins at 19 and its child at
    // 38. Without them a top-level item begins at 0, with no room for a button.
    int level = items_.level(item) + (has_root_lines() ? 1 : 0);
    return level * indent_;
}

// The parts of a shown item's row: the button (TVHT_ONITEMBUTTON), state icon, icon, label.
RECT tree_view::part(HTREEITEM item, UINT which) const {
    int row = items_.visible_index(item);
    // Hidden items have no row, and callers get an empty rectangle.
    if (row < 0) return RECT{0, 0, 0, 0};
    RECT r = row_of(row);
    int x = item_left(item);
    if (which == TVHT_ONITEMBUTTON) {
        // The button is centred in the indent just left of the item: for x 19 and indent 19 the
        // centre is 10 and the button covers 6 up to 15, its 9 pixels.
        int cx = x - indent_ / 2, cy = (r.top + r.bottom) / 2;
        return RECT{cx - button_size / 2, cy - button_size / 2, cx + button_size / 2 + 1, cy + button_size / 2 + 1};
    }
    const tree_node* n = items_.node(item);
    // A state icon takes up width only when the item has a state image number, so items without
    // one have their icon and label further left.
    int state_width = images_[TVSIL_STATE] && (n->state & TVIS_STATEIMAGEMASK) ? image_size(TVSIL_STATE).cx : 0;
    if (which == TVHT_ONITEMSTATEICON) return RECT{x, r.top, x + state_width, r.bottom};
    x += state_width;
    int icon_width = image_size(TVSIL_NORMAL).cx;
    if (which == TVHT_ONITEMICON) return RECT{x, r.top, x + icon_width, r.bottom};
    x += icon_width;
    // The label is its text with padding on both sides and 2 pixels to spare; paint_row() takes
    // the same padding off again.
    return RECT{x, r.top, x + label_width(item) + 2 * label_pad + 2, r.bottom};
}

// Copies the control's font with the weight changed. The caller owns the result and must delete it
// once it is out of the device context.
HFONT tree_view::bold_font() const {
    LOGFONT lf{};
    GetObject(painting_font(), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirect(&lf);
}

// The item must exist. Bold text is measured in the bold font, since the plain font's width could
// cut the label short.
int tree_view::label_width(HTREEITEM item) const {
    std::string text = display_text(item);
    if (!(items_.node(item)->state & TVIS_BOLD) || text.empty()) return text_width(text);
    HDC dc = GetDC(hwnd);
    HFONT bold = bold_font();
    HGDIOBJ old = SelectObject(dc, bold);
    SIZE s{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(bold);
    ReleaseDC(hwnd, dc);
    return s.cx;
}

TVHITTESTINFO tree_view::hit(POINT p) const {
    TVHITTESTINFO h;
    h.pt = p;
    RECT c = client();
    // The outside flags may combine, as above and to the left for a point beyond the corner, and
    // such a point names no item.
    if (p.y < 0) h.flags |= TVHT_ABOVE;
    if (p.y >= c.bottom) h.flags |= TVHT_BELOW;
    if (p.x < 0) h.flags |= TVHT_TOLEFT;
    if (p.x >= c.right) h.flags |= TVHT_TORIGHT;
    if (h.flags) return h;
    auto shown = items_.visible();
    // With top_ 3, rows of 16 and p.y 40 this is row 3 + 2 = 5.
    int row = top_ + p.y / row_height();
    if (row >= static_cast<int>(shown.size())) {
        h.flags = TVHT_NOWHERE;
        return h;
    }
    h.hItem = shown[static_cast<size_t>(row)];
    // The same conditions as in paint_lines(), so a button that is not drawn cannot be hit.
    bool button = (style() & TVS_HASBUTTONS) && items_.has_children(h.hItem) && (items_.parent_of(h.hItem) || has_root_lines());
    // The button is tested before the indent because it lies within it. The other parts follow
    // from left to right, and what remains is the space beyond the label.
    if (button && inside(part(h.hItem, TVHT_ONITEMBUTTON), p)) h.flags = TVHT_ONITEMBUTTON;
    else if (p.x < item_left(h.hItem)) h.flags = TVHT_ONITEMINDENT;
    else if (inside(part(h.hItem, TVHT_ONITEMSTATEICON), p)) h.flags = TVHT_ONITEMSTATEICON;
    else if (inside(part(h.hItem, TVHT_ONITEMICON), p)) h.flags = TVHT_ONITEMICON;
    else if (inside(part(h.hItem, TVHT_ONITEMLABEL), p)) h.flags = TVHT_ONITEMLABEL;
    else h.flags = TVHT_ONITEMRIGHT;
    return h;
}

// The text is left out, and so is its mask bit, so a notice does not trigger a request for
// callback text.
TVITEMA tree_view::describe(HTREEITEM item) const {
    TVITEMA t;
    const tree_node* n = items_.node(item);
    if (!n) return t;
    t.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    t.hItem = item;
    t.state = n->state;
    t.stateMask = 0xFFFF;
    t.iImage = n->image;
    t.iSelectedImage = n->selected_image;
    t.lParam = n->param;
    t.cChildren = items_.has_children(item) ? 1 : 0;
    return t;
}

// The owner's answer is passed back; for the changing and expanding notices the callers take
// nonzero as a refusal. Both items are described before sending, so they show the state at that
// moment.
LRESULT tree_view::notify_tree(UINT code, UINT action, HTREEITEM old_item, HTREEITEM new_item, POINT at) const {
    NMTREEVIEWA nm{};
    nm.action = action;
    nm.itemOld = describe(old_item);
    nm.itemNew = describe(new_item);
    nm.ptDrag = at;
    return send_notify(hwnd, code, nm.hdr);
}

// Fields are read only where their mask bit is set; the rest keep the defaults of tree_node.
HTREEITEM tree_view::insert(const TVINSERTSTRUCTA& given) {
    tree_node n;
    const TVITEMA& t = given.item;
    if (t.mask & TVIF_TEXT) {
        // The callback marker is a special pointer value and not a string, so it must be compared
        // before the text is read.
        n.text_callback = t.pszText == LPSTR_TEXTCALLBACKA;
        if (!n.text_callback && t.pszText) n.text = t.pszText;
    }
    if (t.mask & TVIF_IMAGE) n.image = t.iImage;
    if (t.mask & TVIF_SELECTEDIMAGE) n.selected_image = t.iSelectedImage;
    if (t.mask & TVIF_PARAM) n.param = t.lParam;
    if (t.mask & TVIF_CHILDREN) n.children_flag = t.cChildren;
    // A selected bit given here is dropped: the selection belongs to caret_, and marking a second
    // item would show two as selected.
    if (t.mask & TVIF_STATE) n.state = t.state & t.stateMask & ~TVIS_SELECTED;
    // State image 1 is the unchecked box. The number sits in bits 12 to 15, so this sets 0x1000.
    if ((style() & TVS_CHECKBOXES) && !(n.state & TVIS_STATEIMAGEMASK)) n.state |= INDEXTOSTATEIMAGEMASK(1);
    HTREEITEM made = items_.insert(given.hParent, given.hInsertAfter ? given.hInsertAfter : TVI_LAST, std::move(n));
    if (made) redraw();
    return made;
}

bool tree_view::remove(HTREEITEM item) {
    if (item && item != TVI_ROOT && !items_.valid(item)) return false;
    // Every notice goes out while the whole branch still exists, so the owner receives each item's
    // param and can free what it refers to. branch_of() returns a separate list, which the owner's
    // handling cannot disturb.
    for (HTREEITEM gone : items_.branch_of(item)) notify_tree(TVN_DELETEITEMA, 0, gone, nullptr);
    for (HTREEITEM gone : items_.remove(item)) {
        // The selection is simply lost with its item; no selection notice is sent.
        if (caret_ == gone) caret_ = nullptr;
        if (drop_highlight_ == gone) drop_highlight_ = nullptr;
    }
    // Keeps top_ on an existing row: at 10 with 4 rows left it becomes 3, and in an empty tree 0.
    top_ = std::max(0, std::min(top_, static_cast<int>(items_.visible().size()) - 1));
    redraw();
    return true;
}

bool tree_view::get_item(TVITEMA& out) const {
    const tree_node* n = items_.node(out.hItem);
    if (!n) return false;
    if ((out.mask & TVIF_TEXT) && out.pszText && out.cchTextMax > 0)
        copy_ansi_text(display_text(out.hItem), out.pszText, static_cast<size_t>(out.cchTextMax));
    if (out.mask & TVIF_IMAGE) out.iImage = n->image;
    if (out.mask & TVIF_SELECTEDIMAGE) out.iSelectedImage = n->selected_image;
    if (out.mask & TVIF_PARAM) out.lParam = n->param;
    if (out.mask & TVIF_STATE) out.state = n->state & out.stateMask;
    // A callback count is reported as 1, without asking the owner.
    if (out.mask & TVIF_CHILDREN) out.cChildren = n->children.empty() ? (n->children_flag ? 1 : 0) : 1;
    return true;
}

bool tree_view::set_item(const TVITEMA& t) {
    tree_node* n = items_.node(t.hItem);
    if (!n) return false;
    if (t.mask & TVIF_TEXT) {
        n->text_callback = t.pszText == LPSTR_TEXTCALLBACKA;
        if (!n->text_callback) n->text = t.pszText ? t.pszText : "";
        // Needed because a sorted insertion trusts the siblings' order until told otherwise.
        items_.text_changed(t.hItem);
    }
    if (t.mask & TVIF_IMAGE) n->image = t.iImage;
    if (t.mask & TVIF_SELECTEDIMAGE) n->selected_image = t.iSelectedImage;
    if (t.mask & TVIF_PARAM) n->param = t.lParam;
    if (t.mask & TVIF_CHILDREN) n->children_flag = t.cChildren;
    // Bits outside the mask survive: state 0x1020 with mask 0xF000 and value 0x2000 becomes
    // 0x2020, so the box is checked and the item stays expanded. Bits are written directly,
    // without selection or expanding notices.
    if (t.mask & TVIF_STATE) n->state = (n->state & ~t.stateMask) | (t.state & t.stateMask);
    redraw();
    return true;
}

// Changing is asked first and may refuse; changed follows before the call returns. The new caret's
// ancestors are expanded so that it shows.
bool tree_view::select(HTREEITEM item, UINT action) {
    if (item && !items_.valid(item)) return false;
    // Selecting the caret again succeeds without any notice, and without scrolling to it.
    if (item == caret_) return true;
    if (notify_tree(TVN_SELCHANGINGA, action, caret_, item)) return false;
    // The owner may have deleted the item while it was being asked. The old caret is likewise read
    // again after the notice.
    if (item && !items_.valid(item)) return false;
    HTREEITEM old = items_.valid(caret_) ? caret_ : nullptr;
    if (old) items_.node(old)->state &= ~TVIS_SELECTED;
    // Set before the ancestors are expanded, since that can send notices whose handlers may ask
    // for the caret.
    caret_ = item;
    if (item) {
        items_.node(item)->state |= TVIS_SELECTED;
        ensure_visible(item);
    }
    redraw();
    // Sent when caret_ and both selected bits are settled, so a handler that queries the control
    // sees the new selection.
    notify_tree(TVN_SELCHANGEDA, action, old, item);
    return true;
}

// The user's expanding always asks; a program's only until the item was once expanded.
bool tree_view::expand(HTREEITEM item, UINT how, UINT action, bool by_user) {
    tree_node* n = items_.node(item);
    if (!n) return false;
    bool open = n->state & TVIS_EXPANDED;
    // Keeps the two low bits: collapse is 1, expand 2, toggle 3. Further flags have no effect.
    how &= TVE_TOGGLE;
    bool opening = how == TVE_TOGGLE ? !open : how == TVE_EXPAND;
    // Nothing to change, so no notices: expanding an open item with children counts as success,
    // collapsing a closed one as failure.
    if (opening == open) return opening && !n->children.empty();
    // An item that merely claims children by its flag may open too, which lets the owner insert
    // them while handling the expanding notice.
    if (opening && !items_.has_children(item)) return false;
    // The expanded-once bit outlasts a collapse, so later expanding and collapsing by the program
    // stays silent.
    bool ask = by_user || !(n->state & TVIS_EXPANDEDONCE);
    UINT what = opening ? TVE_EXPAND : TVE_COLLAPSE;
    if (ask && notify_tree(TVN_ITEMEXPANDINGA, what, nullptr, item)) return false;
    // Fetched again because the owner may have deleted the item in the notice.
    n = items_.node(item);
    if (!n) return false;
    if (opening) n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else n->state &= ~TVIS_EXPANDED;
    // Collapsing would hide a caret inside the branch, so it moves to the collapsed item. If the
    // owner refuses the move, the caret stays where it is, hidden.
    if (!opening && caret_ && items_.is_ancestor(item, caret_)) select(item, action);
    redraw();
    if (ask) notify_tree(TVN_ITEMEXPANDEDA, what, nullptr, item);
    return true;
}

HTREEITEM tree_view::next_item(HTREEITEM item, UINT code) const {
    auto shown = items_.visible();
    switch (code) {
    case TVGN_ROOT: return items_.first_root();
    case TVGN_NEXT: return items_.next_sibling(item);
    case TVGN_PREVIOUS: return items_.previous_sibling(item);
    case TVGN_PARENT: return items_.parent_of(item);
    case TVGN_CHILD: return items_.first_child(item);
    // This is the top row of the window. The next and previous visible items, and the last one, go
    // by expanded ancestors alone and may lie outside the window.
    case TVGN_FIRSTVISIBLE: return top_ < static_cast<int>(shown.size()) ? shown[static_cast<size_t>(top_)] : nullptr;
    case TVGN_NEXTVISIBLE: return items_.next_visible(item);
    case TVGN_PREVIOUSVISIBLE: return items_.previous_visible(item);
    case TVGN_LASTVISIBLE: return shown.empty() ? nullptr : shown.back();
    case TVGN_CARET: return caret_;
    case TVGN_DROPHILITE: return drop_highlight_;
    default: return nullptr;
    }
}

void tree_view::ensure_visible(HTREEITEM item) {
    for (HTREEITEM p = items_.parent_of(item); p; p = items_.parent_of(p))
        if (!items_.is_expanded(p)) expand(p, TVE_EXPAND, TVC_UNKNOWN, false);
    // The row is found after the expanding, which shifts rows. It is -1 if the owner refused to
    // open an ancestor, and then nothing scrolls.
    int row = items_.visible_index(item);
    if (row < 0) return;
    // Scrolls no further than needed: with 6 rows a page and top_ 0, row 8 gives a top of 3,
    // showing rows 3 to 8.
    if (row < top_) set_top(row);
    else if (row >= top_ + rows_per_page()) set_top(row - rows_per_page() + 1);
}

void tree_view::set_top(int top) {
    // The last page stays full: 20 rows with 6 a page allow a top of at most 14. When all rows fit
    // the limit is 0, which also keeps the clamp's bounds in order.
    int most = std::max(0, static_cast<int>(items_.visible().size()) - rows_per_page());
    top = std::clamp(top, 0, most);
    if (top != top_) top_ = top, redraw();
}

void tree_view::toggle_check(HTREEITEM item) {
    tree_node* n = items_.node(item);
    if (!n) return;
    UINT image = (n->state & TVIS_STATEIMAGEMASK) >> 12;
    // Just the unchecked (1) and checked (2) images swap; an item without a box or with some
    // further image is left alone. No notice is sent.
    if (image != 1 && image != 2) return;
    n->state = (n->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 1 ? 2 : 1);
    redraw();
}

void tree_view::mouse_down(POINT p, bool right) {
    // Either button takes the focus, before the hit test, as the focus handlers run during this
    // call.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    pressed_ = !right;
    right_pressed_ = right;
    // A right press neither selects nor expands; it is remembered for NM_RCLICK at the release.
    if (right) return;
    TVHITTESTINFO h = hit(p);
    if (h.flags & TVHT_ONITEMBUTTON) {
        expand(h.hItem, TVE_TOGGLE, TVC_BYMOUSE, true);
    } else if ((h.flags & TVHT_ONITEMSTATEICON) && (style() & TVS_CHECKBOXES)) {
        toggle_check(h.hItem);
    } else if (h.flags & (TVHT_ONITEM | ((style() & TVS_FULLROWSELECT) ? TVHT_ONITEMRIGHT : 0))) {
        select(h.hItem, TVC_BYMOUSE);
    }
}

void tree_view::mouse_up(bool right) {
    // The release must match the button last pressed here, since each press overwrites both flags.
    if (right ? !right_pressed_ : !pressed_) return;
    pressed_ = right_pressed_ = false;
    NMHDR nm{};
    send_notify(hwnd, right ? NM_RCLICK : NM_CLICK, nm);
}

void tree_view::double_click(POINT p) {
    // Otherwise the release that ends the double click would send a further NM_CLICK.
    pressed_ = false;
    NMHDR nm{};
    // A nonzero answer means that the owner has dealt with it, and the item is not toggled. The
    // hit test comes afterwards, so it sees any changes the owner made.
    if (send_notify(hwnd, NM_DBLCLK, nm)) return;
    TVHITTESTINFO h = hit(p);
    if (h.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) expand(h.hItem, TVE_TOGGLE, TVC_BYMOUSE, true);
}

void tree_view::key_down(int vk) {
    NMTVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(vk);
    // The owner hears of the key first and its answer is not used. The rows are gathered
    // afterwards, since it may have changed the tree.
    send_notify(hwnd, TVN_KEYDOWN, nm.hdr);
    auto shown = items_.visible();
    if (shown.empty()) return;
    // Without a caret the keys act from the first row.
    HTREEITEM at = caret_ ? caret_ : shown.front();
    // A caret hidden in a collapsed branch has index -1 and is treated as row 0.
    int row = std::max(0, items_.visible_index(at));
    int last = static_cast<int>(shown.size()) - 1;
    auto go = [&](int to) { select(shown[static_cast<size_t>(std::clamp(to, 0, last))], TVC_BYKEYBOARD); };
    switch (vk) {
    // With no caret yet, Up and Down both select the first row instead of stepping past it.
    case VK_UP: go(caret_ ? row - 1 : 0); break;
    case VK_DOWN: go(caret_ ? row + 1 : 0); break;
    case VK_HOME: go(0); break;
    case VK_END: go(last); break;
    // A page keeps one row in common: from row 10 with 6 rows a page this goes to row 5.
    case VK_PRIOR: go(row - rows_per_page() + 1); break;
    case VK_NEXT: go(row + rows_per_page() - 1); break;
    case VK_LEFT:
        // The first press closes an open item; on a closed or childless one Left climbs to the
        // parent.
        if (items_.is_expanded(at)) expand(at, TVE_COLLAPSE, TVC_BYKEYBOARD, true);
        else if (items_.parent_of(at)) select(items_.parent_of(at), TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        // The first press opens the item and the next goes to its first child.
        if (!items_.is_expanded(at) && items_.has_children(at)) expand(at, TVE_EXPAND, TVC_BYKEYBOARD, true);
        else if (items_.first_child(at)) select(items_.first_child(at), TVC_BYKEYBOARD);
        break;
    case VK_SPACE:
        if (style() & TVS_CHECKBOXES) toggle_check(at);
        break;
    default: break;
    }
}

void tree_view::paint_lines(HDC dc, HTREEITEM item, int row) {
    RECT r = row_of(row);
    int mid_y = (r.top + r.bottom) / 2;
    // The middle of the indent left of the item, the same column that part() centres the button
    // on.
    int x = item_left(item) - indent_ / 2;
    bool at_root = !items_.parent_of(item);
    if (style() & TVS_HASLINES && (!at_root || has_root_lines())) {
        HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_GRAYTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x, mid_y, nullptr);
        LineTo(dc, x + indent_ / 2, mid_y);
        bool first_root = at_root && item == items_.first_root();
        // The first top-level item has nothing above it, so its line starts at the middle of the
        // row.
        MoveToEx(dc, x, first_root ? mid_y : r.top, nullptr);
        // A last sibling's line stops at the middle, forming a corner. The extra pixel is there
        // because LineTo leaves out its end point.
        LineTo(dc, x, items_.next_sibling(item) ? r.bottom : mid_y + 1);
        // The lines of ancestors that have siblings still to come run through this row.
        for (HTREEITEM a = items_.parent_of(item); a; a = items_.parent_of(a)) {
            // An ancestor that is the last of its siblings had its line ended in its own row.
            // Top-level ancestors have a line only with lines at the root.
            if (!items_.next_sibling(a) || (!items_.parent_of(a) && !has_root_lines())) continue;
            int ax = item_left(a) - indent_ / 2;
            MoveToEx(dc, ax, r.top, nullptr);
            LineTo(dc, ax, r.bottom);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    if ((style() & TVS_HASBUTTONS) && items_.has_children(item) && (!at_root || has_root_lines())) {
        RECT b = part(item, TVHT_ONITEMBUTTON);
        // Painted after the lines, so that the fill covers where they cross the button.
        FillRect(dc, &b, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &b, GetSysColorBrush(COLOR_BTNSHADOW));
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        MoveToEx(dc, b.left + 2, cy, nullptr);
        LineTo(dc, b.right - 2, cy);
        // A closed item gets the upright stroke as well, turning the minus into a plus.
        if (!items_.is_expanded(item)) {
            MoveToEx(dc, cx, b.top + 2, nullptr);
            LineTo(dc, cx, b.bottom - 2);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

void tree_view::paint_row(HDC dc, HTREEITEM item, int row) {
    const tree_node* n = items_.node(item);
    paint_lines(dc, item, row);
    if (images_[TVSIL_STATE] && (n->state & TVIS_STATEIMAGEMASK)) {
        RECT s = part(item, TVHT_ONITEMSTATEICON);
        SIZE size = image_size(TVSIL_STATE);
        // The image number is used directly as the index in the list. Number 0 means no state
        // image and was ruled out above.
        ImageList_Draw(images_[TVSIL_STATE], static_cast<int>((n->state & TVIS_STATEIMAGEMASK) >> 12), dc, s.left,
                       (s.top + s.bottom - size.cy) / 2, ILD_TRANSPARENT);
    }
    // A drop target is drawn as selected, with the selected image too, though its state bits do
    // not change.
    bool selected = (n->state & TVIS_SELECTED) || item == drop_highlight_;
    if (images_[TVSIL_NORMAL]) {
        RECT icon = part(item, TVHT_ONITEMICON);
        SIZE size = image_size(TVSIL_NORMAL);
        ImageList_Draw(images_[TVSIL_NORMAL], selected ? n->selected_image : n->image, dc, icon.left,
                       (icon.top + icon.bottom - size.cy) / 2, ILD_TRANSPARENT);
    }
    RECT label = part(item, TVHT_ONITEMLABEL);
    // The drop target takes the focused colours even when the control has no focus.
    item_colours colours = colours_for(selected, has_focus() || item == drop_highlight_, style() & TVS_SHOWSELALWAYS);
    if (colours.filled) {
        HBRUSH brush = CreateSolidBrush(colours.background);
        FillRect(dc, &label, brush);
        DeleteObject(brush);
    }
    HFONT bold = nullptr;
    HGDIOBJ old_font = nullptr;
    if (n->state & TVIS_BOLD) {
        bold = bold_font();
        old_font = SelectObject(dc, bold);
    }
    // A filled label takes the text colour that goes with its fill, so the program's colour
    // applies to the others alone.
    SetTextColor(dc, colours.filled ? colours.text : (text_colour_ == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : text_colour_));
    RECT inner{label.left + label_pad, label.top, label.right - label_pad, label.bottom};
    draw_item_text(dc, display_text(item), inner, DT_LEFT);
    if (bold) {
        SelectObject(dc, old_font);
        DeleteObject(bold);
    }
    if (item == caret_ && has_focus()) DrawFocusRect(dc, &label);
}

void tree_view::paint(HDC dc) {
    RECT c = client();
    HBRUSH background = CreateSolidBrush(background_ == CLR_NONE ? GetSysColor(COLOR_WINDOW) : background_);
    FillRect(dc, &c, background);
    DeleteObject(background);
    HGDIOBJ old_font = SelectObject(dc, painting_font());
    auto shown = items_.visible();
    for (int row = top_; row < static_cast<int>(shown.size()); ++row) {
        // Stops at the first row wholly below the window. A row partly in view is still painted,
        // although rows_per_page() does not count it.
        if (row_of(row).top >= c.bottom) break;
        paint_row(dc, shown[static_cast<size_t>(row)], row);
    }
    SelectObject(dc, old_font);
}

LRESULT tree_view::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // Both readings of lparam are made up front, but each has a meaning only for the messages that
    // carry an item or a point there.
    auto item = reinterpret_cast<HTREEITEM>(lparam);
    // These macros keep the sign, so a point left of or above the window stays negative and hit()
    // can tell.
    POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    switch (message) {
    case TVM_INSERTITEMA: return lparam ? reinterpret_cast<LRESULT>(insert(*reinterpret_cast<const TVINSERTSTRUCTA*>(lparam))) : 0;
    case TVM_DELETEITEM: return remove(item);
    case TVM_EXPAND: return expand(item, static_cast<UINT>(wparam), TVC_UNKNOWN, false);
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lparam);
        if (!r) return FALSE;
        // On entry the rectangle's memory holds the item's handle, so it must be read before the
        // result overwrites it.
        HTREEITEM asked = *reinterpret_cast<HTREEITEM*>(r);
        if (!items_.valid(asked) || items_.visible_index(asked) < 0) return FALSE;
        int row = items_.visible_index(asked);
        *r = wparam ? part(asked, TVHT_ONITEMLABEL) : row_of(row);
        return TRUE;
    }
    case TVM_GETCOUNT: return items_.count();
    case TVM_GETVISIBLECOUNT: return rows_per_page();
    case TVM_GETINDENT: return indent_;
    case TVM_SETINDENT: indent_ = std::max(static_cast<int>(wparam), 0), redraw(); return 0;
    // The limit keeps the index within the three slots.
    case TVM_GETIMAGELIST: return wparam <= 2 ? reinterpret_cast<LRESULT>(images_[wparam]) : 0;
    case TVM_SETIMAGELIST: {
        if (wparam != TVSIL_NORMAL && wparam != TVSIL_STATE) return 0;
        HIMAGELIST old = images_[wparam];
        images_[wparam] = reinterpret_cast<HIMAGELIST>(lparam);
        redraw();
        // The control's own list is reported as null: a program that destroyed the list it got
        // back would free what the destructor frees again.
        return reinterpret_cast<LRESULT>(old == own_check_images_ ? nullptr : old);
    }
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(next_item(item, static_cast<UINT>(wparam)));
    case TVM_SELECTITEM:
        if (wparam == TVGN_CARET) return select(item, TVC_UNKNOWN);
        if (wparam == TVGN_DROPHILITE) return drop_highlight_ = item, redraw(), TRUE;
        if (wparam == TVGN_FIRSTVISIBLE) return set_top(items_.visible_index(item)), TRUE;
        return FALSE;
    case TVM_GETITEMA: return lparam && get_item(*reinterpret_cast<TVITEMA*>(lparam));
    case TVM_SETITEMA: return lparam && set_item(*reinterpret_cast<const TVITEMA*>(lparam));
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lparam);
        if (!info) return 0;
        *info = hit(info->pt);
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_SORTCHILDREN: items_.sort_children(item, wparam != 0), redraw(); return TRUE;
    case TVM_SORTCHILDRENCB: {
        const auto* sort = reinterpret_cast<const TVSORTCB*>(lparam);
        if (!sort) return FALSE;
        items_.sort_children(sort->hParent, sort->lpfnCompare, sort->lParam);
        redraw();
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: ensure_visible(item); return items_.valid(item);
    case TVM_GETITEMSTATE: {
        // Here the item comes in wparam, because lparam holds the mask.
        const tree_node* n = items_.node(reinterpret_cast<HTREEITEM>(wparam));
        return n ? n->state & static_cast<UINT>(lparam) : 0;
    }
    case TVM_SETITEMHEIGHT: {
        int old = row_height();
        // Zero or a negative value such as -1 returns to the automatic height. The answer is the
        // height that was in effect, automatic or not.
        item_height_ = static_cast<int>(static_cast<INT_PTR>(wparam)) > 0 ? static_cast<int>(wparam) : 0;
        redraw();
        return old;
    }
    case TVM_GETITEMHEIGHT: return row_height();
    case TVM_SETBKCOLOR: {
        // The old value is given back as stored, so CLR_NONE tells that the system colour was in
        // use.
        COLORREF old = background_;
        background_ = static_cast<COLORREF>(lparam);
        redraw();
        return static_cast<LRESULT>(old);
    }
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(background_);
    case TVM_SETTEXTCOLOR: {
        COLORREF old = text_colour_;
        text_colour_ = static_cast<COLORREF>(lparam);
        redraw();
        return static_cast<LRESULT>(old);
    }
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(text_colour_);
    // Without this a dialog would take the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: mouse_down(p, false); return 0;
    case WM_RBUTTONDOWN: mouse_down(p, true); return 0;
    case WM_LBUTTONUP: mouse_up(false); return 0;
    case WM_RBUTTONUP: mouse_up(true); return 0;
    case WM_LBUTTONDBLCLK: double_click(p); return 0;
    case WM_KEYDOWN: key_down(static_cast<int>(wparam)); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: focus_changed(hwnd, message); return 0;
    case WM_VSCROLL:
        // The targets may run past either end, because set_top() clamps them.
        switch (LOWORD(wparam)) {
        case SB_LINEUP: set_top(top_ - 1); break;
        case SB_LINEDOWN: set_top(top_ + 1); break;
        case SB_PAGEUP: set_top(top_ - rows_per_page()); break;
        case SB_PAGEDOWN: set_top(top_ + rows_per_page()); break;
        case SB_THUMBPOSITION:
        // The thumb's position is taken as a row number.
        case SB_THUMBTRACK: set_top(HIWORD(wparam)); break;
        default: break;
        }
        return 0;
    default: return control_base::handle(message, wparam, lparam);
    }
}

// Initialising this constant registers the class during static initialisation, before any window
// can be made from it. The comma expression merely yields a value to store.
[[maybe_unused]] const bool registered = (register_control_class<tree_view>(WC_TREEVIEW), true);

// Lists each item before its descendants, collapsed or not. Each item extends its own copy of the
// path, so siblings do not see each other's texts.
void add_items(const tree_view& tree, HTREEITEM parent, std::vector<std::string> path, std::vector<tree_item_info>& out) {
    for (HTREEITEM item : tree.items().children_of(parent)) {
        const tree_node* n = tree.items().node(item);
        tree_item_info info;
        info.path = path;
        info.path.push_back(tree.display_text(item));
        info.state = n->state;
        info.image = n->image;
        info.selected_image = n->selected_image;
        info.param = n->param;
        info.has_children = tree.items().has_children(item);
        out.push_back(info);
        add_items(tree, item, info.path, out);
    }
}

}  // namespace

HTREEITEM tree_item_at_path(HWND tree, const std::vector<std::string>& path) {
    // The class is checked before the window's control is taken to be a tree_view.
    auto* t = is_window_of_class(tree, WC_TREEVIEW) ? control_of<tree_view>(tree) : nullptr;
    if (!t || path.empty()) return nullptr;
    // Null stands for the top level, where the first text is looked up.
    HTREEITEM at = nullptr;
    for (const std::string& text : path) {
        HTREEITEM found = nullptr;
        for (HTREEITEM child : t->items().children_of(at))
            if (t->display_text(child) == text) {
                // The first match wins among siblings with equal texts, and the search does not go
                // back to try another if a later step fails.
                found = child;
                break;
            }
        if (!found) return nullptr;
        at = found;
    }
    return at;
}

POINT tree_click_point(HWND tree, HTREEITEM item, UINT part) {
    auto* t = control_of<tree_view>(tree);
    if (!t) return POINT{0, 0};
    // Scrolling must come first: it expands ancestors and may change top_, which moves the item's
    // row. The point is in client coordinates.
    t->scroll_into_view(item);
    return t->point_on(item, part);
}

bool is_window_of_class(HWND hwnd, const char* name) {
    char text[64] = "";
    return IsWindow(hwnd) && GetClassName(hwnd, text, sizeof text) && same_name(text, name);
}

}  // namespace zln::win::detail

namespace zln::win {

// A window of another class gives an empty list, just as an empty tree does.
std::vector<tree_item_info> tree_view_items(HWND tree) {
    std::vector<tree_item_info> out;
    if (!detail::is_window_of_class(tree, WC_TREEVIEW)) return out;
    if (auto* t = detail::control_of<detail::tree_view>(tree)) detail::add_items(*t, nullptr, {}, out);
    return out;
}

}  // namespace zln::win
