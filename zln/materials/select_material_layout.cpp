// The material browser's layout from its client size and the screen's scale factor, its owner-drawn
// buttons and preview, the default material's swatch, and its tool tips.
#include <algorithm>
#include <cmath>

#include "zln/dialog_runtime/items/button_faces.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/text/format.h"
#include "zln/materials/select_material_dlg.h"

namespace zln {
namespace {

// Pairs a control id with its English tip; create_tool_tips passes that text through translate
// before adding it.
struct tip_sml {
    int id;
    const char* text;
};

constexpr tip_sml tips_sml[] = {
    {31020, "Place - place the material on a face or surface in the model."},
    {31013, "Select - select a material to place or edit."},
    {31007, "Expand - expand the list of materials."},
    {31010, "Collapse - collapse the list of materials."},
    {31037, "Refresh - refresh the list of materials."},
    {31064, "Apply to single surface only - leave this box unchecked to apply the material to all faces in a component with the same material."},
    {31038, "Model Materials - show the list of materials that are already in the model"},
    {31063, "Edit - edit the selected material"},
    {31067, "Default Material - select the default material to place in the model"},
    {31066, "New Material - create or map a new material"},
    {31069, "Load Library Material - load a Library material from the disk"},
    {31023, "Apply - apply the mapped materials to the model."},
    {31070, "Material Styles - load a dialog to Load and Save Material Styles"},
    {31025, "Assign - copy the selected material from the list to the material select above."},
    {5553, "Clear - remove all material assignments above"},
    {31027, "IDC_UNDO"},
    {31022, "Pick - select a material by clicking on it in the model"},
    {31004, "Set Thumbnail mode."},
    {31005, "Set Thumbnail mode."},
};

// Cuts toward zero so scaled sizes become whole pixels: at a dpi of 1.5, 15 * 1.5 = 22.5 gives 22.
int trunc_sml(double value) { return static_cast<int>(std::trunc(value)); }

// A control of the browser placed by its client rectangle; missing controls are skipped.
class placer_sml {
public:
    // Keeps the window handle without owning it, so a placer must not outlive the dialog.
    explicit placer_sml(HWND dialog) : dialog_(dialog) {}

    HWND get(int id) const { return ::GetDlgItem(dialog_, id); }
    // Converts the control's screen rectangle to the dialog's client coordinates, the ones
    // MoveWindow expects for a child. A missing control gives an all-zero rectangle, hence width
    // and height 0.
    RECT rect(int id) const {
        RECT r{};
        if (HWND h = get(id)) {
            ::GetWindowRect(h, &r);
            ::MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
        }
        return r;
    }
    int width(int id) const { RECT r = rect(id); return r.right - r.left; }
    int height(int id) const { RECT r = rect(id); return r.bottom - r.top; }
    // Shows the control as well as moving it, which brings back one that an earlier layout hid for
    // the other tab page or for lack of room.
    void place(int id, int x, int y, int w, int h) const {
        if (HWND c = get(id)) {
            ::MoveWindow(c, x, y, w, h, TRUE);
            ::ShowWindow(c, SW_SHOW);
        }
    }
    void move(int id, int x, int y) const { place(id, x, y, width(id), height(id)); }
    void hide(int id) const {
        if (HWND c = get(id)) ::ShowWindow(c, SW_HIDE);
    }
    void text(int id, const std::string& caption) const {
        if (HWND c = get(id)) ::SetWindowText(c, caption.c_str());
    }

private:
    HWND dialog_;
};

// Buttons from right to left along the page's bottom, each m left of the one before, whether that one
// was shown or not; a button that would start left of the page is hidden rather than overlapping it.
// A width of 0 keeps the button's own.
void row_right_to_left_sml(const placer_sml& p, std::initializer_list<std::pair<int, int>> buttons, int right,
                           int bottom, int m, int left_limit) {
    // Starting one gap beyond the edge cancels the gap subtracted for the first button. With right
    // 500, m 4 and widths of 80, the buttons span 420 to 500, then 336 to 416.
    int x = right + m;
    for (auto [id, width] : buttons) {
        if (!p.get(id)) continue;
        int w = width ? width : p.width(id), h = p.height(id);
        x -= w + m;
        // Since x only decreases, once one button is hidden every later one in the list is hidden
        // too, so the list's order is also the order of priority.
        if (x < left_limit) p.hide(id);
        else p.place(id, x, bottom - h - m, w, h);
    }
}

}  // namespace

// Places everything from the current client size and swaps the controls of the two tab pages
// according to current_tab. Several positions are read back from controls placed a moment earlier,
// so the order of the steps matters. Without a window it does nothing.
void cl_select_material_dlg::layout_controls() {
    if (!m_hWnd) return;
    const auto& language = language_handler();
    placer_sml p(m_hWnd);
    RECT client{};
    GetClientRect(&client);
    const int m = trunc_sml(4 * dpi);
    // The width is shared in nineteenths: 5 for the tree, 6 for the list, 8 for the tab control.
    // At dpi 1 and a client width of 784, m is 4 and W is 760, so the group is 200 + 240 + 4 = 444
    // wide and the tab control 320.
    const int W = client.right - 6 * m;

    const int x0 = m + 2;
    const int group_w = trunc_sml(W * 6.0 / 19 + W * 5.0 / 19 + m);
    const int group_h = client.bottom - 3 * m;
    p.place(7014, x0, m, group_w, group_h);
    p.text(7014, language.translate("Select Material to Place"));
    const int R = x0 + group_w, B = m + group_h;

    // The expand button's size sets that of the whole bottom row.
    const int bw = p.width(31007), bh = p.height(31007);
    const int Y = B - bh - m;
    // The row starts inside the group's frame, in line with the tree.
    int x = x0 + m;
    for (int id : {31007, 31010, 31037, 31038, 31067, 31066, 31070}) {
        if (!p.get(id)) continue;
        p.place(id, x, Y, bw, bh);
        x += bw + m;
    }
    p.hide(31069);
    // One gap past the last button of the row, so E - m is that button's right edge.
    const int E = x;

    const int tree_left = x0 + m, tree_top = m + trunc_sml(15 * dpi);
    const int tree_w = trunc_sml(W * 5.0 / 19 - 3 * m);
    p.place(31009, tree_left, tree_top, tree_w, Y - tree_top - m);
    const int T = tree_left + tree_w + m;

    const int radio_h = p.height(31004);
    p.move(31004, T, m + trunc_sml(14 * dpi));
    p.text(31004, language.translate("List"));
    p.move(31005, T, m + trunc_sml(14 * dpi) + radio_h + m);
    p.text(31005, language.translate("Thumbnails"));
    // Read back after the move above, so the list starts below the second radio button whatever
    // its height.
    const int L = p.rect(31005).bottom + m;

    // The list stops above the button row only when the row reaches under it. With T at 202, seven
    // 28-pixel buttons starting at 10 end at 230, so the list ends at Y; with 24-pixel buttons
    // they end at 202 and it runs down to B.
    const int list_bottom = T < E - m ? Y : B;
    p.place(31013, T, L, R - T - m, list_bottom - L - m);

    const int tab_left = R + m, tab_w = trunc_sml(W * 8.0 / 19);
    p.place(45075, tab_left, m, tab_w, B - m);
    // The page's left edge and width, two pixels inside the tab control on either side.
    const int P = tab_left + 2, Q = tab_w - 4;
    // The preview starts below the tab strip, whatever height the strip's font gives it.
    RECT page_area = p.rect(45075);
    // Turns the tab control's window rectangle into its display area, in place. If the control is
    // missing, the rectangle stays zero and the fixed offset below decides.
    if (HWND tabs = p.get(45075)) ::SendMessage(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page_area));
    const int preview_top = std::max<int>(m + trunc_sml(24 * dpi), page_area.top + m);

    // Each branch first hides what only the other page uses. 31008, 31018 and 31022 serve both
    // pages, so they are not hidden here but placed anew.
    if (current_tab == 1) {
        for (int id : {31020, 31063, 31024, 31021, 31019, 31065, 31064, 31027}) p.hide(id);
        p.text(31023, "Apply");
        // Assign and Clear All take the width of the button to their right (the same in the template).
        const int apply_w = p.width(31023);
        row_right_to_left_sml(p, {{31023, 0}, {31025, apply_w}, {5553, apply_w}, {31022, 0}}, P + Q - m, B, m, P);
        p.place(31008, P + m, preview_top, 48, 48);
        const int static_h = p.height(31018);
        p.place(31018, P + 2 * m + 48, preview_top + 48 - static_h, Q - 3 * m - 48, static_h);
        const int list_top = preview_top + 48 + m;
        // The list fills the space down to the Apply button, so the button row has to be placed
        // before this line.
        p.place(31014, P + m, list_top, Q - 2 * m, p.rect(31023).top - list_top);
    } else {
        for (int id : {31023, 31025, 31014, 5553, 31027}) p.hide(id);
        row_right_to_left_sml(p, {{31020, 0}, {31063, p.width(31020)}, {31022, 0}}, P + Q - m, B, m, P);
        const int buttons_top = B - p.height(31020) - m;
        const int check_h = p.height(31065);
        // A check box wider than the page is cut at the page's edge: its background would cover the tab's frame.
        auto place_check = [&](int id, int top) { p.place(id, P + m, top, std::min(p.width(id), Q - 2 * m), p.height(id)); };
        place_check(31065, buttons_top - m - check_h);
        place_check(31064, buttons_top - 2 * m - 2 * check_h);
        // Under the preview, the chosen material's name and its information, one line each, so the
        // page says what Place will place.
        const int checks_top = p.rect(31064).top;
        // Works upward from the check boxes: 31024 gets the lowest line and 31018 the highest. A
        // missing control takes no space, and the preview gets what remains above, never less than
        // zero height.
        int line_top = checks_top - m;
        for (int id : {31024, 31021, 31019, 31018}) {
            if (!p.get(id)) continue;
            line_top -= p.height(id);
            p.place(id, P + m, line_top, Q - 2 * m, p.height(id));
        }
        p.place(31008, P + m, preview_top, Q - 2 * m, std::max(0, line_top - m - preview_top));
    }
}

cl_ximage cl_select_material_dlg::make_default_swatch(COLORREF front, COLORREF back) {
    constexpr int side = 96;
    cl_ximage swatch(side, side, 24);
    auto quad = [](COLORREF c) {
        // A COLORREF keeps blue in bits 16 to 23 and red in the lowest byte, so the bytes are
        // passed as blue, green, red.
        return rgb_quad{static_cast<std::uint8_t>((c >> 16) & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
                        static_cast<std::uint8_t>(c & 0xFF), 0};
    };
    const rgb_quad grey = quad(0x808080), front_quad = quad(front), back_quad = quad(back);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The grey pixels are the border and the diagonal where x + y is 95. Pixel (90, 10)
            // sums to 100 and takes the front colour; (10, 10) sums to 20 and takes the back
            // colour.
            bool edge = x == 0 || x == side - 1 || y == 0 || y == side - 1 || x + y == side - 1;
            swatch.set_pixel_color(x, y, edge ? grey : (x + y > side - 1 ? front_quad : back_quad));
        }
    return swatch;
}

// Draws by control id in three groups: icon-only buttons, the preview, and the buttons with
// caption and icon. Other ids go to the base class.
void cl_select_material_dlg::OnDrawItem(int id, DRAWITEMSTRUCT* draw) {
    CDC* dc = CDC::FromHandle(draw->hDC);
    RECT item = draw->rcItem;
    // A temporary object handed to the drawing functions, not one of the dialog's controls.
    CHoverButton painter;
    cl_ximage* icon = nullptr;
    switch (id) {
        case 31007: icon = &expand_image; break;
        case 31010: icon = &collapse_image; break;
        case 31037: icon = &refresh_image; break;
        case 31038: icon = &model_image; break;
        case 31067: icon = &default_swatch; break;
        case 31066: icon = &new_image; break;
        case 31069: icon = &open_image; break;
        case 31070: icon = &styles_image; break;
        default: break;
    }
    if (icon) {
        draw_cbutton_icon(dc, item, &painter, draw->itemState, *icon, false);
        return;
    }
    if (id == 31008) {
        // The fallback is used while there is no valid preview image; with neither, the area is
        // filled with the button face colour.
        cl_ximage& image = preview_image.is_valid() ? preview_image : preview_fallback_image;
        if (!image.is_valid()) {
            dc->FillSolidRect(&item, ::GetSysColor(COLOR_BTNFACE));
            return;
        }
        dc->FillSolidRect(&item, 0xFFFFFF);
        draw_cbutton_image(dc, item, &painter, draw->itemState, image, true, 0, false, "", "");
        return;
    }
    if (id == 31020 || id == 31022 || id == 31063) {
        const auto& language = language_handler();
        cl_ximage* image = &place_image;
        std::string caption;
        // The trailing spaces count in the centred width, which shifts the visible word left, away
        // from the icon at the right end.
        if (id == 31020) caption = format(language.translate_c_string("Place")) + "     ";
        else if (id == 31022) image = &pick_image, caption = format(language.translate_c_string("Pick")) + "      ";
        else if (tree_index == 0) image = &edit_image, caption = format(language.translate_c_string("Edit")) + "    ";
        else image = &model_image, caption = "Add     ";
        int side = item.bottom - item.top;
        // A square as high as the button, one pixel in from its right edge: a button 100 wide and
        // 24 high gets its icon from 75 to 99.
        RECT square{item.right - 1 - side, item.top, item.right - 1, item.bottom};
        draw_cbutton_icon(dc, square, &painter, draw->itemState, *image, true);
        // Follows the icon so that the edge frames the whole button, sunken while it is pressed.
        dc->DrawEdge(&item, (draw->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        RECT text = item;
        // DT_CENTER centres only horizontally, so the vertical position comes from this scaled
        // offset.
        text.top += static_cast<int>(std::trunc(6 * dpi));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        dc->DrawText(caption, &text, DT_CENTER);
        return;
    }
    CDialog::OnDrawItem(id, draw);
}

void cl_select_material_dlg::create_tool_tips() {
    // When creation fails, tool_tip has no window; get_icon_tool_tip then returns null and
    // OnMouseHover returns early.
    if (!tool_tip.Create(this, 0)) {
        EnableToolTips(TRUE);
        return;
    }
    // Setting a maximum width also lets the control break long tips into several lines.
    tool_tip.SetMaxTipWidth(250);
    const auto& language = language_handler();
    for (const auto& tip : tips_sml)
        if (CWnd* control = GetDlgItem(tip.id)) tool_tip.AddTool(control, language.translate(tip.text).c_str());
    tool_tip.Activate(TRUE);
    EnableToolTips(TRUE);
}

void cl_select_material_dlg::OnMouseHover(UINT flags, CPoint point) {
    if (!tool_tip.m_hWnd) return;
    // RelayEvent takes a whole MSG, so one is rebuilt from the arguments. The packed point is in
    // client coordinates, while pt needs the cursor's screen position.
    MSG message{m_hWnd, WM_MOUSEHOVER, flags, MAKELPARAM(point.x, point.y), 0, {}};
    ::GetCursorPos(&message.pt);
    tool_tip.RelayEvent(&message);
    tool_tip.Activate(TRUE);
}

}  // namespace zln
