// Painting the list view: report rows cell by cell with selection colours, grid lines and state
// images; the icon grid with labels; small-icon and list rows; custom draw at every stage the parent
// asks for, and owner-drawn rows of a fixed-row report view.
#include <algorithm>

#include "platform/win/common_controls/list_view.h"

namespace zln::win::detail {
namespace {

// Space in pixels beside a label's text in the icon views; report cells use it twice over.
constexpr int text_margin = 2;

// Masks off the other format bits before comparing; anything but right or centre is drawn left.
UINT align_of(int format) {
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
    }
}

// Centres the image in the rectangle: a 16 pixel icon in a space from 10 to 30 starts at 12. A
// larger one overhangs both sides, as nothing is clipped here. No list, a negative index or an
// empty width draws nothing.
void draw_image(HIMAGELIST list, int index, HDC dc, const RECT& r, UINT style) {
    if (!list || index < 0 || r.right <= r.left) return;
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    ImageList_Draw(list, index, dc, r.left + (r.right - r.left - cx) / 2, r.top + (r.bottom - r.top - cy) / 2, style);
}

}  // namespace

// Fills in what the parent sees at a custom draw stage. Item -1 means the whole control and
// carries no state or param. The focus is reported only while the list has it, and a default text
// background becomes the list's own colour, so the record holds a usable one.
NMLVCUSTOMDRAW list_view::draw_record(HDC dc, DWORD stage, int item, int sub_item, RECT r) const {
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = r;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(std::max(item, 0));
    if (items_.valid(item)) {
        UINT s = items_.state(item);
        cd.nmcd.uItemState = ((s & LVIS_SELECTED) ? CDIS_SELECTED : 0) | ((s & LVIS_FOCUSED) && has_focus() ? CDIS_FOCUS : 0);
        cd.nmcd.lItemlParam = items_.items[static_cast<size_t>(item)].param;
    }
    cd.clrText = text_colour_;
    cd.clrTextBk = text_background_ == CLR_DEFAULT ? background_ : text_background_;
    cd.iSubItem = sub_item;
    return cd;
}

// The parent may change the record while it handles the notification, so the copy is handed out
// afterwards, with its colours. The return value holds the CDRF bits, by which the callers choose
// the next steps.
LRESULT list_view::custom_draw(HDC dc, DWORD stage, int item, int sub_item, RECT r, NMLVCUSTOMDRAW* out) const {
    NMLVCUSTOMDRAW cd = draw_record(dc, stage, item, sub_item, r);
    LRESULT answer = send_notify(hwnd, NM_CUSTOMDRAW, cd.nmcd.hdr);
    if (out) *out = cd;
    return answer;
}

void list_view::paint(HDC dc) {
    RECT c = client();
    HBRUSH background = CreateSolidBrush(background_);
    FillRect(dc, &c, background);
    DeleteObject(background);
    // Custom draw lets the parent select other fonts into the DC; the one it came with is put back
    // at the end, whichever is selected by then.
    HGDIOBJ old_font = SelectObject(dc, painting_font());
    // An owner-drawn report gets its rows by draw-item messages alone, with no custom draw stages.
    if (view() == LVS_REPORT && (style() & LVS_OWNERDRAWFIXED)) {
        paint_owner_drawn(dc);
    } else {
        LRESULT cycle = custom_draw(dc, CDDS_PREPAINT, -1, 0, c, nullptr);
        // Skipping the default drawing leaves out the items and their notifications, but a
        // requested post-paint notification is still sent.
        if (!(cycle & CDRF_SKIPDEFAULT)) {
            if (view() == LVS_REPORT) paint_report(dc, cycle);
            else paint_icons(dc, cycle);
        }
        if (cycle & CDRF_NOTIFYPOSTPAINT) custom_draw(dc, CDDS_POSTPAINT, -1, 0, c, nullptr);
    }
    SelectObject(dc, old_font);
}

// Sends the parent one request per row in view, from the top row until a row starts at or below
// the client's bottom. Over the background already filled, the list draws nothing itself.
void list_view::paint_owner_drawn(HDC dc) {
    RECT c = client();
    for (int i = top_; i < items_.count(); ++i) {
        RECT r = item_rect(i, LVIR_BOUNDS);
        if (r.top >= c.bottom) break;
        UINT s = items_.state(i);
        UINT state = ((s & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((s & LVIS_FOCUSED) && has_focus() ? ODS_FOCUS : 0);
        send_draw_item(hwnd, dc, ODT_LISTVIEW, static_cast<UINT>(i), ODA_DRAWENTIRE, state, r,
                       static_cast<ULONG_PTR>(items_.items[static_cast<size_t>(i)].param));
    }
}

void list_view::paint_report(HDC dc, LRESULT cycle) {
    RECT c = client();
    HFONT list_font = painting_font();
    for (int i = top_; i < items_.count(); ++i) {
        RECT row = item_rect(i, LVIR_BOUNDS);
        if (row.top >= c.bottom) break;
        SelectObject(dc, list_font);
        // Built even when the parent did not ask for item notifications, because the cells take
        // their starting colours from it.
        NMLVCUSTOMDRAW item_cd = draw_record(dc, CDDS_ITEMPREPAINT, i, 0, row);
        LRESULT item_answer = (cycle & CDRF_NOTIFYITEMDRAW) ? custom_draw(dc, CDDS_ITEMPREPAINT, i, 0, row, &item_cd) : 0;
        // The parent has drawn this row, so its cells, focus rectangle and post-paint notification
        // are all left out.
        if (item_answer & CDRF_SKIPDEFAULT) continue;
        bool item_font = item_answer & CDRF_NEWFONT;
        // If the parent answered that it selected a new font, this is that font. It is put back
        // before each cell, so a font chosen for one sub-item does not run on into the next.
        HGDIOBJ chosen = GetCurrentObject(dc, OBJ_FONT);
        for (const auto& span : columns_in_order()) {
            RECT cell{span.left, row.top, span.right, row.bottom};
            // Columns of no width or scrolled out at either side are passed over, which also
            // spares the parent their notifications.
            if (cell.right <= cell.left || cell.right <= 0 || cell.left >= c.right) continue;
            int sub = sub_item_of_column(span.column);
            // Each cell starts from a fresh copy of the row's record, so colours set for one
            // sub-item stay with it.
            NMLVCUSTOMDRAW cd = item_cd;
            if (item_answer & CDRF_NOTIFYSUBITEMDRAW) {
                SelectObject(dc, item_font ? chosen : list_font);
                LRESULT answer = custom_draw(dc, CDDS_ITEMPREPAINT | CDDS_SUBITEM, i, sub, cell, &cd);
                if (answer & CDRF_SKIPDEFAULT) continue;
                // The parent may have selected a font without reporting it; with no row font in
                // force, the list's font goes back before the text is drawn.
                if (!(answer & CDRF_NEWFONT) && !item_font) SelectObject(dc, list_font);
            } else {
                SelectObject(dc, item_font ? chosen : list_font);
            }
            paint_report_cell(dc, i, span.column, sub, cell, cd);
        }
        // Drawn after the cells, whose fills would otherwise cover it.
        if (has_focus() && (items_.state(i) & LVIS_FOCUSED)) {
            RECT focus = item_rect(i, LVIR_SELECTBOUNDS);
            DrawFocusRect(dc, &focus);
        }
        if (item_answer & CDRF_NOTIFYPOSTPAINT) custom_draw(dc, CDDS_ITEMPOSTPAINT, i, 0, row, nullptr);
    }
    SelectObject(dc, list_font);
    // The lines come last so that highlighted rows do not paint over them.
    if (has(LVS_EX_GRIDLINES)) draw_grid_lines(dc);
}

void list_view::paint_report_cell(HDC dc, int item, int column, int sub_item, const RECT& cell, NMLVCUSTOMDRAW& cd) {
    const list_view_item& it = items_.items[static_cast<size_t>(item)];
    bool selected = it.state & LVIS_SELECTED;
    // Without full-row selection only the first column shows the highlight.
    bool highlight = selected && (sub_item == 0 || has(LVS_EX_FULLROWSELECT));
    item_colours colours = colours_for(highlight, has_focus(), style() & LVS_SHOWSELALWAYS);
    RECT text_rect = cell;
    bool sub_image = sub_item > 0 && has(LVS_EX_SUBITEMIMAGES) && it.sub_image(sub_item) >= 0;
    if (sub_item == 0) text_rect = report_parts(item, LVIR_LABEL);
    else if (sub_image) text_rect = sub_item_rect(item, sub_item, LVIR_LABEL);
    // Full-row selection fills the cell edge to edge; otherwise the fill keeps to the label and
    // leaves the images on the plain background.
    RECT fill = has(LVS_EX_FULLROWSELECT) ? cell : text_rect;
    COLORREF background = colours.filled ? colours.background : cd.clrTextBk;
    // paint() has already laid down the list's background, so an unselected cell is filled only
    // when its colour differs from that. CLR_NONE asks for no fill and CLR_DEFAULT for the usual
    // one, so neither makes a brush.
    if (colours.filled || (background != background_ && background != CLR_DEFAULT && background != CLR_NONE)) {
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &fill, brush);
        DeleteObject(brush);
    }
    if (sub_item == 0) {
        if (images_[LVSIL_STATE] && (it.state & LVIS_STATEIMAGEMASK))
            draw_image(images_[LVSIL_STATE], static_cast<int>((it.state & LVIS_STATEIMAGEMASK) >> 12), dc,
                       report_parts(item, state_image_part), ILD_TRANSPARENT);
        if (images_[LVSIL_SMALL])
            draw_image(images_[LVSIL_SMALL], display_image(item), dc, report_parts(item, LVIR_ICON),
                       highlight && has_focus() ? ILD_BLEND50 : ILD_TRANSPARENT);
    } else if (sub_image) {
        draw_image(images_[LVSIL_SMALL], it.sub_image(sub_item), dc, sub_item_rect(item, sub_item, LVIR_ICON), ILD_TRANSPARENT);
    }
    // On a filled cell the selection's text colour wins over the parent's custom draw colour,
    // which keeps the text readable against the highlight.
    SetTextColor(dc, colours.filled ? colours.text : (cd.clrText == CLR_DEFAULT ? text_colour_ : cd.clrText));
    LVCOLUMNA col;
    col.mask = LVCF_FMT;
    get_column(column, col);
    // Four pixels are left free on each side: a cell from 100 to 180 has its text between 104 and
    // 176.
    RECT inner{text_rect.left + text_margin * 2, text_rect.top, text_rect.right - text_margin * 2, text_rect.bottom};
    // The first column's text is drawn left whatever its column format says.
    draw_item_text(dc, display_text(item, sub_item), inner, sub_item == 0 ? DT_LEFT : align_of(col.fmt));
}

void list_view::draw_grid_lines(HDC dc) {
    RECT c = client();
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, pen);
    int top = header_height(), h = row_height();
    auto spans = columns_in_order();
    int right = spans.empty() ? 0 : spans.back().right;
    // Each line takes the last pixel of a row: under a 20 pixel header with 18 pixel rows they
    // fall at 37, 55 and so on. They go on to the bottom of the window, below the last item too.
    for (int y = top + h - 1; y < c.bottom; y += h) {
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, right, y);
    }
    for (const auto& s : spans) {
        MoveToEx(dc, s.right - 1, top, nullptr);
        LineTo(dc, s.right - 1, c.bottom);
    }
    // The pen must leave the DC before it is deleted, as GDI does not delete a selected one.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void list_view::paint_icons(HDC dc, LRESULT cycle) {
    RECT c = client();
    bool large = view() == LVS_ICON;
    HIMAGELIST icons = images_[large ? LVSIL_NORMAL : LVSIL_SMALL];
    // Starts at the first item that can be in view and stops once the items are past it; those
    // between that still lie outside the client area are skipped before the parent hears of them.
    for (int i = first_item_in_view(); i < items_.count(); ++i) {
        RECT bounds = item_rect(i, LVIR_BOUNDS);
        if (is_past_view(bounds)) break;
        if (bounds.bottom <= 0 || bounds.top >= c.bottom || bounds.right <= 0 || bounds.left >= c.right) continue;
        LRESULT answer = (cycle & CDRF_NOTIFYITEMDRAW) ? custom_draw(dc, CDDS_ITEMPREPAINT, i, 0, bounds, nullptr) : 0;
        if (answer & CDRF_SKIPDEFAULT) continue;
        // Restores the list's font unless the parent chose one for this item, so the last item's
        // font does not carry over.
        if (!(answer & CDRF_NEWFONT)) SelectObject(dc, painting_font());
        const list_view_item& it = items_.items[static_cast<size_t>(i)];
        bool selected = it.state & LVIS_SELECTED;
        item_colours colours = colours_for(selected, has_focus(), style() & LVS_SHOWSELALWAYS);
        // The large icon view draws no state images here.
        if (!large && images_[LVSIL_STATE] && (it.state & LVIS_STATEIMAGEMASK))
            draw_image(images_[LVSIL_STATE], static_cast<int>((it.state & LVIS_STATEIMAGEMASK) >> 12), dc,
                       item_rect(i, state_image_part), ILD_TRANSPARENT);
        if (icons) {
            RECT icon = item_rect(i, LVIR_ICON);
            // The picture is blended with the highlight only while the list has the focus.
            draw_image(icons, display_image(i), dc, icon, selected && has_focus() ? ILD_BLEND50 : ILD_TRANSPARENT);
        }
        // An item without text has no label to highlight: its picture alone shows the selection.
        const std::string text = display_text(i, 0);
        RECT label = item_rect(i, LVIR_LABEL);
        if (colours.filled && !text.empty()) {
            HBRUSH brush = CreateSolidBrush(colours.background);
            FillRect(dc, &label, brush);
            DeleteObject(brush);
        }
        SetTextColor(dc, colours.filled ? colours.text : text_colour_);
        RECT inner{label.left + text_margin, label.top, label.right - text_margin, label.bottom};
        draw_item_text(dc, text, inner, large ? DT_CENTER : DT_LEFT);
        // Without text the focus rectangle goes round the whole item, since there is no label to
        // frame.
        if (has_focus() && (it.state & LVIS_FOCUSED)) DrawFocusRect(dc, text.empty() ? &bounds : &label);
        if (answer & CDRF_NOTIFYPOSTPAINT) custom_draw(dc, CDDS_ITEMPOSTPAINT, i, 0, bounds, nullptr);
    }
}

}  // namespace zln::win::detail
