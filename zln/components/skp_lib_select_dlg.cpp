// The component browser window: its template, initialisation, layout, tool tips, stored position,
// hover loop and close.
#include "zln/components/skp_lib_select_dlg.h"

#include <algorithm>

#include "platform/win/afx/message_map.h"
#include "platform/win/core/modal_loop.h"
#include "platform/win/core/resources.h"
#include "zln/components/component_picture.h"
#include "zln/components/component_preview_state.h"
#include "zln/components/skp_name_files.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/button_faces.h"
#include "zln/dialog_runtime/items/folder_pictures.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"

namespace zln {
namespace {

// Ends with a separator so that a value name can be appended directly. It has no root:
// OnInitDialog puts the root's name in front as text, while save_window_position passes the root
// as an argument.
constexpr const char* registry_key_slsd = "Software\\Zelnor Systems\\SkpLibSelectDlg\\";

// The template, the message map, the layout and the drawing meet through these ids. The two radio
// ids must stay neighbours, because the message map handles them as one range.
enum : int {
    id_tree = 31009, id_status = 31016, id_list_radio = 31004, id_thumbs_radio = 31005, id_list = 31013,
    id_preview = 31008, id_expand = 31007, id_collapse = 31010, id_refresh = 31037, id_search_group = 31003,
    id_search_edit = 31028, id_go = 31015, id_adv = 31014, id_view_group = 31043, id_compass = 31039,
    id_place_adj = 31021, id_wizard = 31025, id_place = 31020, id_spray = 31065, id_add = 15001, id_home = 15002,
};

// The wizard column from the top, with the grid multiple each button needs (0: always shown). Plc
// belongs to the column too: outside it, it would float over the preview.
struct wizard_slot_slsd {
    int id;
    // Multiple of a button's height plus its gap of 2 that the grid must exceed, as tested in
    // compute_browser_layout.
    int needs;
};
// A button that does not fit takes no space and the next one moves up, so this order also decides
// which buttons win when the strip is short.
constexpr wizard_slot_slsd wizard_column_slsd[] = {
    {31056, 1}, {31057, 2}, {31052, 0}, {31053, 4}, {31054, 3}, {31055, 3},
    {31068, 3}, {31069, 3}, {31070, 3}, {31071, 3},
};

// The preview's view buttons, left to right in the View group.
constexpr int view_buttons_slsd[] = {31046, 31047, 31042, 31048, 31049, 31050, 31045};

// hover_buttons runs in step with this list: entry i there is subclassed onto id i here, and
// drawing and tips look buttons up the same way. A change to one needs the same change to the
// other, and hover_buttons may not be longer than this list.
constexpr int owner_drawn_ids_slsd[] = {
    31046, 31047, 31042, 31048, 31049, 31050, 31045, id_compass, id_place_adj, id_wizard, id_place,
    31053, 31052, 31054, 31055, 31056, 31057, 31068, 31069, 31070, 31071, id_spray, id_add, id_home,
    id_expand, id_collapse,
};

// Positions and sizes here are in dialog units. position_buttons later moves the controls, but it
// measures many of them first, so the heights given here, such as those of Close, Place, the
// search row and the status line, still shape the final layout.
win::dialog_template component_browser_form() {
    win::dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | DS_CENTER | DS_SETFONT;
    t.title = "Select Component";
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = 531, t.cy = 195;
    // Windows paints nothing for an owner-drawn button, so an id given this style depends on
    // OnDrawItem for its look.
    const DWORD od = BS_OWNERDRAW | WS_TABSTOP;
    auto button = [&](const char* caption, int id, int x, int y, int cx, int cy) {
        return win::child_item(WC_BUTTON, caption, id, od, x, y, cx, cy);
    };
    // The order of the items is also the order in which the Tab key visits them.
    t.items = {
        win::child_item(WC_TREEVIEW, "", id_tree,
                        TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 2,
                        2, 170, 160),
        win::child_item(WC_STATIC, "", id_status, SS_LEFT | SS_SUNKEN, 349, 170, 170, 9),
        win::child_item(WC_BUTTON, "List", id_list_radio, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 176, 3, 40, 10),
        win::child_item(WC_BUTTON, "Thumbnails", id_thumbs_radio, BS_AUTORADIOBUTTON, 220, 3, 60, 10),
        win::child_item(WC_LISTVIEW, "", id_list, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                        176, 15, 170, 130),
        win::child_item(WC_BUTTON, "", id_preview, BS_OWNERDRAW | WS_DISABLED, 349, 42, 180, 120),
        button("Exp", id_expand, 2, 166, 14, 12),
        button("Col", id_collapse, 18, 166, 14, 12),
        button("Ref", id_refresh, 34, 166, 14, 12),
        win::child_item(WC_BUTTON, "Component Search", id_search_group, BS_GROUPBOX, 176, 148, 170, 28),
        win::child_item(WC_EDIT, "", id_search_edit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 180, 158, 110, 14),
        button("Go", id_go, 294, 158, 16, 14),
        button("Adv", id_adv, 318, 158, 16, 14),
        win::child_item(WC_BUTTON, "View", id_view_group, BS_GROUPBOX, 349, 12, 182, 27),
        // The view buttons show pictures; their captions are their tool tips' subject.
        button("Iso", 31046, 357, 20, 19, 17),
        button("Top", 31047, 377, 20, 19, 17),
        button("Front", 31042, 395, 20, 19, 17),
        button("Left", 31048, 417, 20, 19, 17),
        button("Back", 31049, 439, 20, 19, 17),
        button("Right", 31050, 459, 20, 19, 17),
        button("Iso 2", 31045, 481, 20, 19, 17),
        button("<->", id_compass, 420, 100, 40, 40),
        win::child_item(WC_BUTTON, "Place Adj", id_place_adj, od, 380, 180, 40, 12),
        win::child_item(WC_BUTTON, "<->", id_wizard, od, 360, 180, 14, 12),
        win::child_item(WC_BUTTON, "&Close", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 480, 180, 46, 14),
        button("Place", id_place, 430, 180, 46, 14),
        button("270", 31053, 510, 60, 14, 12),
        button("90", 31052, 510, 74, 14, 12),
        button("ref2", 31054, 510, 88, 14, 12),
        button("Plc", 31055, 425, 119, 16, 14),
        button("Wire", 31056, 510, 102, 14, 12),
        button("+", 31057, 510, 116, 14, 12),
        button("TB", 31068, 510, 130, 14, 12),
        button("TT", 31069, 510, 144, 14, 12),
        button("BB", 31070, 510, 158, 14, 12),
        button("BT", 31071, 510, 172, 14, 12),
        button("Spr", id_spray, 400, 180, 20, 12),
        button("Add", id_add, 62, 166, 14, 12),
        button("Home", id_home, 48, 166, 14, 12),
    };
    return t;
}

// The comma expression drops the result of the registration and yields true, so initialising this
// constant registers the template without a caller asking for it. The constructor names the same
// template, which must be registered by then.
[[maybe_unused]] const bool template_registered_slsd =
    (win::register_dialog_resource(component_browser_template, component_browser_form()), true);

// The position in this list is the index that button_image_slsd returns, here 0 to 30. Inserting a
// name shifts the images after it, and one added at the end would take index 31, which
// OnInitDialog fills separately, as it does 32.
const char* const comm_images_slsd[] = {
    "view_iso.bmp", "view_iso2.bmp", "view_top.bmp", "view_left.bmp", "view_right.bmp", "view_front.bmp",
    "view_back.bmp", "cw.bmp", "ccw.bmp", "undo.png", "component.bmp", "cursor_arrow.bmp", "spraypaint.bmp",
    "expand_tree.bmp", "shrink_tree.bmp", "binocula.bmp", "refresh.bmp", "add_folder.png", "model_24.png",
    "wireframe.bmp", "solid.bmp", "zoomin.bmp", "zoomout.bmp", "z-tb.png", "z-tt.png", "z-bb.png", "z-bt.png",
    "z-tbs.png", "z-tts.png", "z-bbs.png", "z-bts.png",
};

// The image each owner-drawn button shows (index into the browser's images; -1 none).
int button_image_slsd(int id) {
    // Place and 31055 share the arrow, index 11. An id without a case, such as Place Adj, gives
    // -1, and OnDrawItem then draws its caption instead.
    switch (id) {
    case 31046: return 0; case 31045: return 1; case 31047: return 2; case 31048: return 3; case 31050: return 4;
    case 31042: return 5; case 31049: return 6; case 31052: return 7; case 31053: return 8; case 31054: return 9;
    case id_place: return 11; case 31055: return 11; case id_spray: return 12; case id_expand: return 13;
    case id_collapse: return 14; case id_refresh: return 16; case id_add: return 17; case id_home: return 18;
    case 31056: return 19; case 31057: return 21; case 31068: return 23; case 31069: return 24;
    case 31070: return 25; case 31071: return 26; case id_go: return 31; case id_adv: return 15; case id_wizard: return 32;
    default: return -1;
    }
}

// Place: its edge (sunken while pressed), the arrow image in a square at its right end and the caption
// centred in the rest.
void draw_place_button_slsd(CDC* dc, DRAWITEMSTRUCT* draw, cl_ximage& arrow) {
    RECT face = draw->rcItem;
    dc->FillSolidRect(&face, ::GetSysColor(COLOR_BTNFACE));
    // The face's height is the side of the picture's square, which ends 4 pixels before the right
    // edge to leave room for the border. A face 100 wide and 20 high gives a square from 76 to 96
    // and a caption centred between 0 and 76.
    const int side = face.bottom - face.top;
    const RECT square{face.right - 4 - side, face.top, face.right - 4, face.bottom};
    draw_cbutton_icon(dc, square, nullptr, draw->itemState, arrow, true);
    // Drawn after the background and the picture, so that neither covers the edge.
    dc->DrawEdge(&face, (draw->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The device context is lent for this one drawing call, so the font, background mode and text
    // colour selected here are put back before returning.
    CGdiObject* old_font = dc->SelectStockObject(ANSI_VAR_FONT);
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF old_colour = dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    // Centred in the part left of the picture, so no font size puts the caption over it.
    RECT text = face;
    text.right = square.left;
    dc->DrawText("Place", &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(old_colour);
    dc->SetBkMode(old_mode);
    dc->SelectObject(old_font);
}

struct tool_tip_text_slsd {
    int id;
    const char* text;
};
// An id listed here gets its tip from this table, and setup_tool_tips then leaves it out when it
// gives buttons their caption as a tip. The texts pass through translate, so editing one also
// changes the text that is looked up.
constexpr tool_tip_text_slsd tool_tip_texts_slsd[] = {
    {IDCANCEL, "Close this dialog."},
    {id_home, "Select and list Components in the current model."},
    {id_list_radio, "Check 'List' to show the component by name."},
    {id_thumbs_radio, "Check 'Thumbnails' to show the component thumbnails."},
    {id_expand, "Expand the list or the current selection."},
    {id_tree, "Select a Category folder to show the components in that folder."},
    {id_collapse, "Collapse the list."},
    {id_adv, "List the components matching the search text."},
    {id_go, "Search for the selected text in the 3D warehouse."},
    {id_place, "Place the selected component."},
    {id_place_adj, "Place the component next to the selected component"},
    {id_wizard, "Display the Pacement Wizard."},
    {id_search_edit, "Enter the text for a component search."},
    {id_refresh, "Refresh the list."},
    {id_compass, "IDC_SKP_PLACE_GRID"},
};

RECT rect_slsd(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

// Screen coordinates do for this, since just the differences are used. A control that does not
// exist measures 0 by 0, because the rectangle starts zeroed.
SIZE control_size_slsd(HWND dialog, int id) {
    RECT r{};
    if (HWND control = ::GetDlgItem(dialog, id)) ::GetWindowRect(control, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

// The pointer leads into places, so it is valid as long as the layout lives and its list is not
// changed. An id that was not placed gives null.
const browser_layout_place* browser_layout::find(int id) const {
    for (const auto& place : places)
        if (place.id == id) return &place;
    return nullptr;
}

// Turns measured sizes into rectangles in client pixels without touching a window;
// position_buttons does the measuring and the moving. The bottom row fixes y0, the column width t
// fixes the horizontal positions, and the rest is reckoned from these two, so a change to either
// moves nearly the whole window.
browser_layout compute_browser_layout(const browser_layout_input& in) {
    browser_layout out;
    // Records a control's place and whether it is to be shown. Hidden controls are recorded too,
    // because position_buttons hides just what it finds in this list.
    auto put = [&](int id, RECT r, bool shown = true) { out.places.push_back({id, r, shown}); };
    const int W = in.width, H = in.height, ch = in.close_height, ph = in.place_height;
    // Bottom row.
    const int y0 = H - ph - 2;
    const int close_x = W - in.close_width - 14;
    put(IDCANCEL, rect_slsd(close_x, y0, 68, ch));
    // 70 is Place's fixed width of 68 plus a gap of 2 before Close.
    const int place_x = close_x - 70;
    put(id_place, rect_slsd(place_x, y0, 68, ph));
    put(id_place_adj, {}, false);
    put(id_spray, rect_slsd(place_x - 2 - in.spray_width, y0, in.spray_width, in.spray_height), false);
    // Three columns; the place sub-dialog, when wider than a column, gets its width from the other two.
    int t = (W - 8) / 3;
    // With W at 908 a column is 300 wide. A sub-dialog 400 wide does not fit in that, so the tree
    // and the list get (908 - 400 - 8) / 2 = 250 each and the right column keeps the rest.
    if (in.sub_dialog_width > 0 && t < in.sub_dialog_width) t = (W - in.sub_dialog_width - 8) / 2;
    // The floor wins in a narrow window: W at 200 would give 64, the columns take 80, and the
    // right column is left with 200 - 160 - 12 = 28.
    t = std::max(t, 80);
    out.column_width = t;
    // Below a height of 150 no row is kept free for the tree's buttons, and the tree gets that
    // height.
    const int p = H >= 150 ? ph : 0;
    put(id_tree, rect_slsd(2, 2, t, y0 - p - 8));
    // With H at 300 and ph at 22, y0 is 276, the tree ends at 248 and its buttons start at 250. In
    // a low window they start at H, just below the client area, which puts them out of sight
    // without hiding them.
    const int by = H >= 150 ? y0 - p - 4 : H;
    int x = 4;
    put(id_expand, rect_slsd(x, by, ch, ch));
    // x moves on inside the arguments, so the order of these calls sets the order on screen. With
    // ch at 22 the buttons start at 4, 28, 52, 78 and 104, with a wider gap before Home and Add.
    put(id_collapse, rect_slsd(x += ch + 2, by, ch, ch));
    put(id_refresh, rect_slsd(x += ch + 2, by, ch, ch));
    put(id_home, rect_slsd(x += ch + 4, by, ch, ch));
    // Add comes last in the row, so hiding it leaves no gap between the others.
    put(id_add, rect_slsd(x += ch + 4, by, ch, ch), !in.hide_add);
    // Middle column.
    const int x1 = t + 4;
    const int g = in.group_height;
    // Below a height of 200 the search group and its row go to H, under the window's bottom edge,
    // and the list reaches down to y0 - 4 in their place.
    const bool tall = H >= 200;
    put(id_search_group, rect_slsd(x1, tall ? y0 - 4 - g : H, t, g));
    const int b = tall ? y0 - 4 - g - 6 : y0 - 4;
    // The search row lies below the group's caption, whatever the font's height.
    const int ys = tall ? y0 - 4 - g + std::max(18, in.caption_height + 4) : H;
    // The search row is laid out from the right: Adv ends at 2t, 4 pixels inside the group's edge,
    // Go stands 2 pixels before it, and the edit field takes what remains from t + 8 on.
    const int adv_x = 2 * t - in.adv_width;
    put(id_adv, rect_slsd(adv_x, ys, in.adv_width, in.adv_height));
    const int go_x = adv_x - 2 - in.go_width;
    put(id_go, rect_slsd(go_x, ys, in.go_width, in.go_height));
    put(id_search_edit, rect_slsd(t + 8, ys, go_x - 2 - (t + 8), in.edit_height));
    // List gets three sevenths of the column but at most 50 pixels, Thumbnails four sevenths. With
    // t at 300 that is 50 and 169; at the smallest column of 80 it is 32 and 43.
    const int list_w = std::min(3 * t / 7 - 2, 50);
    put(id_list_radio, rect_slsd(x1, 4, list_w, in.radio_height));
    put(id_thumbs_radio, rect_slsd(x1 + list_w + 2, 4, 4 * t / 7 - 2, in.radio_height));
    const int list_top = 4 + in.radio_height + 2;
    put(id_list, rect_slsd(x1, list_top, t, b - list_top));
    // Right column: the View group with its buttons on top, the preview below it, the status line and
    // the place-adjacent controls. The group stays inside the column, so it covers neither the list nor
    // the window's edge.
    const int x2 = 2 * t + 8, right_w = W - 2 * t - 12;
    const int view_count = static_cast<int>(std::size(view_buttons_slsd));
    const int view_gap = 2, view_inset = 6;
    // The buttons shrink to fit the column. With seven of them and right_w at 200, (200 - 12 - 12)
    // / 7 gives 25, so a measured side of 28 becomes 25. The floor of 8 keeps a very narrow column
    // from giving a zero or negative side.
    const int side = std::max(8, std::min(in.view_button_side,
                                          (right_w - 2 * view_inset - (view_count - 1) * view_gap) / view_count));
    const int view_top = 2 + in.caption_height + 2;
    const int group_bottom = view_top + side + view_inset;
    put(id_view_group, rect_slsd(x2, 2, right_w, group_bottom - 2));
    for (int i = 0; i < view_count; ++i)
        put(view_buttons_slsd[i], rect_slsd(x2 + view_inset + i * (side + view_gap), view_top, side, side));
    const int preview_top = group_bottom + 4;
    const int s = in.status_height;
    put(id_status, rect_slsd(2 * t + 6, y0 - 4 - s, t, s));
    // Below the preview and above the status line, a strip as high as the grid holds the compass and,
    // at its right, the wizard column; the preview gives up that height, at most half of its own.
    const int bottom = y0 - s - 6;
    // A low window can put the preview's top below its bottom; the room is then 0 and not
    // negative.
    const int room = std::max(0, bottom - preview_top);
    // With a room of 204 the grid may be 100 at most, so a request for 120 becomes 100 and the
    // preview keeps 204 - 100 - 4 = 100. The inner test holds the upper bound at 0 or more,
    // because std::clamp needs a bound that is not below the lower one.
    const int grid = std::clamp(in.grid_size, 0, (room - 4) / 2 > 0 ? (room - 4) / 2 : 0);
    out.grid_size = grid;
    const int strip_top = grid > 0 ? bottom - grid : bottom;
    // Without a grid there is no strip, and the preview reaches down to the bottom.
    put(id_preview, rect_slsd(x2, preview_top, right_w, std::max(0, (grid > 0 ? strip_top - 4 : bottom) - preview_top)));
    put(id_wizard, {}, false);
    const int wizard_x = W - ch - 6;
    int wy = strip_top;
    for (const auto& slot : wizard_column_slsd) {
        // A button needs both a large enough grid and room above the strip's bottom. With ch at 20
        // and a grid of 100, the first four buttons start at 0, 22, 44 and 66 within the strip;
        // the fourth passes since 4 * 22 = 88 is below 100. A fifth would end at 108 and is
        // hidden. With no grid the strip has no height, so even 31052 stays hidden.
        const bool fits = in.wizard_open && (slot.needs == 0 || slot.needs * (ch + 2) < grid) && wy + ch <= bottom;
        if (!fits) {
            put(slot.id, {}, false);
            // wy is left as it is, so the next button that fits takes this place.
            continue;
        }
        put(slot.id, rect_slsd(wizard_x, wy, ch, ch));
        wy += ch + 2;
    }
    int compass_x = x2 + (right_w - grid) / 2;
    // The centred compass moves left when it would come within 2 pixels of the wizard column. That
    // space is kept free even while the column is closed, so opening it does not shift the
    // compass. The next line has the last word: the compass does not start left of its own column.
    if (compass_x + grid > wizard_x - 2) compass_x = wizard_x - 2 - grid;
    compass_x = std::max(compass_x, x2);
    put(id_compass, rect_slsd(compass_x, strip_top, grid, grid), grid > 0);
    return out;
}

// Takes over the wizard setting from the shared preview record, which exists apart from this
// window, and blanks the image held there, so the pixels drawn earlier do not show up in the new
// browser.
cl_skp_lib_select_dlg::cl_skp_lib_select_dlg(CWnd* parent) : CDialog(component_browser_template, parent) {
    auto& record = component_preview_state().component_preview_record;
    wizard_open = record.wizard != 0;
    if (record.image.is_valid()) {
        auto& pixels = record.image.pixels();
        // The pitch is a row's length in bytes with its padding, so pitch times height covers the
        // whole buffer. The cast comes before the multiplication so that the product is not formed
        // in int.
        std::fill_n(pixels.bits(), static_cast<size_t>(pixels.pitch()) * pixels.height(), 0);
    }
}

// After on_close the children are already released; release_children can run again because it
// clears what it has let go.
cl_skp_lib_select_dlg::~cl_skp_lib_select_dlg() { release_children(); }

const message_map* cl_skp_lib_select_dlg::GetMessageMap() const {
    using self = cl_skp_lib_select_dlg;
    // The map is built on the first call and then reused. The id ranges also take in numbers that
    // belong to no button here, so a new control with an id inside one of them would send its
    // clicks to on_preview_command. The compass lists double clicks too, because an owner-drawn
    // button reports the second of two quick clicks that way.
    static const message_map map{CDialog::GetMessageMap(), {
        on_notify(TVN_SELCHANGEDA, id_tree, &self::on_category_selected),
        on_control(BN_CLICKED, id_expand, &self::on_expand_tree),
        on_control(BN_CLICKED, id_collapse, &self::on_collapse_tree),
        on_control(BN_CLICKED, id_refresh, &self::on_refresh_list),
        on_control(BN_CLICKED, id_add, &self::add_user_component_folder),
        on_control(BN_CLICKED, id_compass, &self::on_compass_click),
        on_control(BN_DOUBLECLICKED, id_compass, &self::on_compass_click),
        on_control_range(BN_CLICKED, 31042, 31050, &self::on_preview_command),
        on_control_range(BN_CLICKED, 31052, 31058, &self::on_preview_command),
        on_control_range(BN_CLICKED, 31068, 31071, &self::on_preview_command),
        on_control(BN_CLICKED, id_go, &self::search_3d_warehouse),
        on_control(BN_CLICKED, id_adv, &self::OnStnClickedPsearch),
        on_control(BN_CLICKED, id_place, &self::place_selected_component),
        on_control(BN_CLICKED, id_home, &self::select_in_model_category),
        on_control_range(BN_CLICKED, id_list_radio, id_thumbs_radio, &self::on_view_radio),
        on_notify(LVN_ITEMCHANGED, id_list, &self::on_list_item_changed),
        on_notify(LVN_GETDISPINFOA, id_list, &self::on_list_display_info),
        on_notify(NM_DBLCLK, id_list, &self::on_list_double_click),
        on_notify(NM_RCLICK, id_list, &self::on_list_right_click),
        on_control(BN_CLICKED, IDCANCEL, &self::on_close),
    }};
    return &map;
}

// Sets the window up in an order that matters: the controls are subclassed before the tips are
// attached, the stored position and the sub-dialog come before the first layout, and the tree is
// filled before the list shows a category. initialised stays false until the end, so the moves and
// resizes on the way do not overwrite the stored position.
BOOL cl_skp_lib_select_dlg::OnInitDialog() {
    BOOL result = CDialog::OnInitDialog();
    HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(component_browser_template));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    for (size_t i = 0; i < hover_buttons.size(); ++i) hover_buttons[i].SubclassDlgItem(owner_drawn_ids_slsd[i], this);
    tree.SubclassDlgItem(id_tree, this);
    list.SubclassDlgItem(id_list, this);
    setup_tool_tips();
    SetWindowText((current_application().display_name + " - Select SketchUp Component to Place").c_str());
    // The template carries WS_VISIBLE, so the window is hidden here while its images load and it
    // moves to its stored place.
    ShowWindow(SW_HIDE);
    // Step 3: the button and view images.
    for (size_t i = 0; i < std::size(comm_images_slsd); ++i) images[i].load_from_application("comm", comm_images_slsd[i]);
    images[31].load_from_application("comm", "check.bmp");
    images[31].load_from_application("ZlTools", "3d_search.bmp");
    images[32].load_from_application("ZlTools", "place_wizard.png");
    const std::pair<int, const char*> hover_tips[] = {
        {id_go, "Find part"}, {id_adv, "Search for part..."}, {id_expand, "Expand selection"},
        {id_collapse, "Collapse selection tree"}};
    for (const auto& [id, text] : hover_tips)
        for (size_t i = 0; i < hover_buttons.size(); ++i)
            if (owner_drawn_ids_slsd[i] == id) hover_buttons[i].set_tooltip_text(language_handler().translate(text).c_str());
    if (CWnd* preview = GetDlgItem(id_preview)) preview->ShowWindow(SW_SHOW);
    // Step 5: the stored place and view mode.
    const std::string root = std::string("HKEY_CURRENT_USER\\") + registry_key_slsd;
    thumbnails = get_int_from_registry(root + "Thumbnails", 0, true);
    const int x = get_int_from_registry(root + "X", 0, true), y = get_int_from_registry(root + "Y", 0, true);
    const int w = get_int_from_registry(root + "W", 0, true), h = get_int_from_registry(root + "H", 0, true);
    // The default of 0 stands for "nothing stored": the window then keeps the centred position the
    // template gave it.
    if (w > 0 && h > 0) {
        RECT r{x, y, x + w, y + h};
        move_window_onto_screen(this, r);
    }
    current_part_number.clear();
    status_text.clear();
    // Step 7: the controls beside the preview, inside the browser (a sub-dialog is always modeless).
    dlg_load_result sub = dlg_load_dialog_ex("zltools_place_sub", this, "", 1, 0, false);
    // When the sub-dialog does not load, its window stays null and the layout uses three equal
    // columns.
    if (sub.dialog) {
        place_sub_dialog = sub.dialog;
        place_sub_window = sub.dialog->m_hWnd;
        RECT client{};
        ::GetClientRect(place_sub_window, &client);
        // Measured once here; position_buttons uses this width in later layouts.
        place_sub_width = client.right - client.left;
        place_sub_height = client.bottom - client.top;
    }
    ShowWindow(SW_SHOW);
    // The preview starts at the angles of the model's current camera, so the component is first
    // seen from the direction in which the user sees the model.
    const fpt32 direction = get_camera_direction(), up = get_camera_up();
    const float d[3] = {direction.x, direction.y, direction.z}, u[3] = {up.x, up.y, up.z};
    auto& record = component_preview_state().component_preview_record;
    view_angles_from_camera(d, u, record.view_angle_h, record.view_angle_v);
    // The member has the same name as the function and hides it inside the class, so the namespace
    // must be written out.
    component_data = &zln::component_data();
    set_global_int_value("istart_with_catalog", 1, 0);
    filling_tree = true;
    fill_libtree_data_array();
    position_buttons();
    ShowWindow(SW_SHOW);
    show_libtree();
    // If the pictures cannot be loaded, an empty list of 16 by 16 images takes their place, so the
    // tree still has a valid image list.
    if (!tree_images.GetSafeHandle() && !load_browser_tree_pictures(tree_images))
        tree_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
    tree.SetImageList(&tree_images, TVSIL_NORMAL);
    // Place starts disabled; enable_place_button turns it on.
    if (CWnd* place = GetDlgItem(id_place)) place->EnableWindow(FALSE);
    ::CheckDlgButton(m_hWnd, id_list_radio, thumbnails == 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, id_thumbs_radio, thumbnails != 0 ? BST_CHECKED : BST_UNCHECKED);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT);
    thumbnail_images.Create(66, 66, ILC_COLOR24, 0, 1);
    list.SetImageList(&thumbnail_images, LVSIL_NORMAL);
    // Track-select selects the item under a resting pointer once the hover time has passed.
    // 3600000 milliseconds are one hour, so in practice resting the pointer on an item does not
    // select it.
    list.SetHoverTime(3600000);
    // The name view's one column is there before any category is shown: no empty header.
    if (!thumbnails) insert_full_width_column(list, "Name");
    show_component_list(current_category);
    filling_tree = false;
    // A part number left in the global variable is looked up again, after the tree and the list
    // have been filled.
    const std::string part = get_global_String_value("sff_skp_spartno", 0, 0);
    if (!part.empty()) {
        current_part_number = part;
        find_part_number(part);
    }
    // From here on save_window_position writes to the registry.
    initialised = true;
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT);
    update_controls();
    return result;
}

// Copies from the members to the controls, not back. Text typed into the search field is replaced
// by search_text, so that member must be up to date before a call.
void cl_skp_lib_select_dlg::update_controls() {
    ::SetDlgItemText(m_hWnd, id_status, status_text.c_str());
    ::SetDlgItemText(m_hWnd, id_search_edit, search_text.c_str());
}

// Measures the controls, lets compute_browser_layout work out the places and applies them. It can
// be called at any stage of the window's life, since it returns when the window or its buttons are
// not there.
void cl_skp_lib_select_dlg::position_buttons() {
    // A size message can arrive while the dialog is still being created, before its controls
    // exist.
    if (!m_hWnd || !::GetDlgItem(m_hWnd, id_place)) return;
    if (!::GetDlgItem(m_hWnd, IDCANCEL)) {
        ZLN_TRACE("cl_skp_lib_select_dlg::position_buttons", 2, 0);
        trace("Cannot resize Close button.");
        return;
    }
    RECT client{};
    GetClientRect(&client);
    browser_layout_input in;
    in.width = client.right, in.height = client.bottom;
    const SIZE close = control_size_slsd(m_hWnd, IDCANCEL), place = control_size_slsd(m_hWnd, id_place),
               spray = control_size_slsd(m_hWnd, id_spray), adv = control_size_slsd(m_hWnd, id_adv),
               go = control_size_slsd(m_hWnd, id_go);
    in.close_width = close.cx, in.close_height = close.cy, in.place_height = place.cy;
    in.spray_width = spray.cx, in.spray_height = spray.cy;
    // The window is checked as well as the handle, because a destroyed sub-dialog would leave an
    // old handle behind. A width of 0 tells the layout that there is none.
    in.sub_dialog_width = place_sub_window && ::IsWindow(place_sub_window) ? place_sub_width : 0;
    in.status_height = control_size_slsd(m_hWnd, id_status).cy;
    in.group_height = control_size_slsd(m_hWnd, id_search_group).cy;
    in.adv_width = adv.cx, in.adv_height = adv.cy, in.go_width = go.cx, in.go_height = go.cy;
    in.edit_height = control_size_slsd(m_hWnd, id_search_edit).cy;
    in.radio_height = control_size_slsd(m_hWnd, id_list_radio).cy;
    in.caption_height = get_window_text_height(::GetDlgItem(m_hWnd, id_view_group));
    in.view_button_side = control_size_slsd(m_hWnd, view_buttons_slsd[0]).cy;
    in.grid_size = grid_size;
    in.wizard_open = wizard_open;
    in.hide_add = get_global_int_value("btplan_is_qadro_5d", 0, 0) != 0;
    const browser_layout layout = compute_browser_layout(in);
    grid_size = layout.grid_size;
    for (const auto& place_of : layout.places) {
        HWND control = ::GetDlgItem(m_hWnd, place_of.id);
        if (!control) continue;
        // A hidden control with an empty rectangle, such as Place Adj, keeps its old place and
        // size. A hidden one with a width, such as Spr, is moved all the same, so it is in
        // position if it is shown later.
        if (place_of.shown || place_of.rect.right > place_of.rect.left)
            ::MoveWindow(control, place_of.rect.left, place_of.rect.top, place_of.rect.right - place_of.rect.left,
                         place_of.rect.bottom - place_of.rect.top, TRUE);
        ::ShowWindow(control, place_of.shown ? SW_SHOW : SW_HIDE);
    }
    // The thumbnails are arranged again to suit the list's new width.
    if (thumbnails && list.m_hWnd) list.SendMessage(LVM_ARRANGE, LVA_ALIGNTOP, 0);
    if (place_sub_window && ::IsWindow(place_sub_window)) ::ShowWindow(place_sub_window, SW_HIDE);
    Invalidate();
    // Has no effect until OnInitDialog has finished. The call here means that a resize is stored
    // as well as a move.
    save_window_position();
}

// Gives the controls their tips from three sources: the fixed table, the texts composed here for
// Add and the view buttons, and the captions of the remaining owner-drawn buttons. The list must
// have been subclassed already, because it is attached through its member.
void cl_skp_lib_select_dlg::setup_tool_tips() {
    tool_tip.Create(this);
    // Setting a width also lets a long tip break into several lines; without one it would run on
    // in a single line.
    tool_tip.SetMaxTipWidth(250);
    const auto& language = language_handler();
    tool_tip.AddTool(&list, language.translate("Select - select a material to place or edit.").c_str());
    for (const auto& tip : tool_tip_texts_slsd)
        if (CWnd* control = GetDlgItem(tip.id)) tool_tip.AddTool(control, language.translate(tip.text).c_str());
    std::string add_text = "Select an additional folder to add the the component list.";
    const std::string extra = get_global_String_value("scomm_components_folder", 0, 0);
    // The text depends on whether an additional folder is set and holds components at this moment;
    // it is not chosen anew when the tip appears.
    if (!extra.empty() && folder_has_skp_files(extra)) add_text = "Change the location of the additional component folder.";
    if (CWnd* add = GetDlgItem(id_add)) tool_tip.AddTool(add, language.translate(add_text).c_str());
    // A button that shows a picture keeps its caption in its tip: the view buttons name their view, the
    // buttons without a tip of their own show their caption.
    auto caption_of = [this](int id) {
        // Zeroed so that a missing control gives an empty caption. Longer captions are cut to 63
        // characters and the terminating null.
        char caption[64] = {};
        ::GetDlgItemText(m_hWnd, id, caption, sizeof caption);
        return language_handler().translate(caption);
    };
    for (int id : view_buttons_slsd)
        if (CWnd* control = GetDlgItem(id))
            tool_tip.AddTool(control,
                             (caption_of(id) + " - " + language.translate("Change the view for the component preview.")).c_str());
    for (int id : owner_drawn_ids_slsd) {
        // Keeps a control from being given two tips: Add and the view buttons got theirs above,
        // the table's ids in the first loop. 31056, for example, is in none of these and shows its
        // caption "Wire".
        const bool has_tip = std::any_of(std::begin(tool_tip_texts_slsd), std::end(tool_tip_texts_slsd),
                                         [id](const tool_tip_text_slsd& tip) { return tip.id == id; }) ||
                             id == id_add || std::find(std::begin(view_buttons_slsd), std::end(view_buttons_slsd), id) !=
                                                 std::end(view_buttons_slsd);
        if (CWnd* control = GetDlgItem(id); control && !has_tip) tool_tip.AddTool(control, caption_of(id).c_str());
    }
    tool_tip.Activate(TRUE);
    EnableToolTips(TRUE);
}

void cl_skp_lib_select_dlg::save_window_position() {
    // Before initialisation the window may not be at its stored place yet, and a minimised
    // window's rectangle is not the one to restore.
    if (!initialised || !m_hWnd || IsIconic()) return;
    RECT r{};
    GetWindowRect(&r);
    // A window exactly in the screen's corner is not stored. Both values must be 0 for that: one
    // at 0, 40 is stored.
    if (r.left == 0 && r.top == 0) return;
    const std::string key = registry_key_slsd;
    set_registry_int_data(registry_root::current_user, key + "X", r.left, 0);
    set_registry_int_data(registry_root::current_user, key + "Y", r.top, 0);
    // Width and height are stored instead of the right and bottom edges, so that OnInitDialog can
    // take a width or height of 0 as a missing position.
    set_registry_int_data(registry_root::current_user, key + "W", r.right - r.left, 0);
    set_registry_int_data(registry_root::current_user, key + "H", r.bottom - r.top, 0);
    set_registry_int_data(registry_root::current_user, key + "Thumbnails", thumbnails, 0);
}

BOOL cl_skp_lib_select_dlg::PreTranslateMessage(MSG* msg) {
    // These three kinds arrive so often that they would flood the trace.
    if (msg->message != WM_MOUSEMOVE && msg->message != WM_TIMER && msg->message != WM_PAINT) {
        ZLN_TRACE("cl_skp_lib_select_dlg::PreTranslateMessage", 0, 0);
        trace("cl_skp_lib_select_dlg::PreTranslateMessage, message: %d (%d, %d) hwnd: %x", static_cast<int>(msg->message),
              static_cast<long long>(msg->lParam), static_cast<long long>(msg->wParam),
              reinterpret_cast<unsigned long long>(msg->hwnd));
    }
    // Relayed before the base class sees the message, so the tips also learn of messages that the
    // base class handles itself.
    if (tool_tip.m_hWnd) tool_tip.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

// Runs a message loop of its own on the browser's window, and returns when that loop has been
// ended, by the cancel action or by release_children. hover_loop_active keeps the mouse moves that
// arrive inside the loop from starting another one within it. The result is 0 in either case.
int cl_skp_lib_select_dlg::run_hover_loop() {
    // Placing runs its own tool in SketchUp: the browser's loop would hold its messages.
    if (hover_loop_active || !eval_ruby_string("$zln_current_operation").empty()) return 0;
    hover_loop_active = true;
    win::modal_loop_options options;
    options.cancel_action = [this](HWND window) {
        hover_loop_active = false;
        win::end_modal_loop(window, 0);
    };
    const HWND window = m_hWnd;
    win::run_modal_loop(window, options);
    hover_loop_active = false;
    return 0;
}

// Ends a running hover loop and lets go of the sub-dialog and the tree's pictures. Both on_close
// and the destructor call it, so each step first checks whether there is still something to
// release.
void cl_skp_lib_select_dlg::release_children() {
    if (hover_loop_active) {
        // The flag is cleared before the loop is ended. The empty message posted afterwards wakes
        // a loop that is waiting for input, so that it notices its end without the user moving the
        // mouse.
        hover_loop_active = false;
        if (m_hWnd && win::is_modal_loop_running(m_hWnd)) win::end_modal_loop(m_hWnd, 0);
        if (m_hWnd) ::PostMessage(m_hWnd, WM_NULL, 0, 0);
    }
    // Destroying the browser also destroys its child windows, so the sub-dialog's window may
    // already be gone.
    if (place_sub_window && ::IsWindow(place_sub_window)) ::DestroyWindow(place_sub_window);
    place_sub_window = nullptr;
    place_sub_dialog = nullptr;
    if (tree_images.GetSafeHandle()) tree_images.DeleteImageList();
}

// The children are released first, while the window still exists, because ending the hover loop
// needs its handle. DestroyWindow has to be the last step: it leads to PostNcDestroy, which
// deletes this object.
void cl_skp_lib_select_dlg::on_close() {
    release_children();
    CDialog::OnCancel();
    // A modeless browser is not hidden for a later use: every call makes a new one.
    DestroyWindow();
}

// The window owns its object, so a browser must be created with new and must not be deleted by its
// caller as well. The base class is called first, since no member may be used after the delete.
void cl_skp_lib_select_dlg::PostNcDestroy() {
    CDialog::PostNcDestroy();
    delete this;
}

void cl_skp_lib_select_dlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // The grip's old place is marked for repainting; otherwise its picture could stay behind when
    // the corner moves.
    invalidate_size_grip_19(this);
    position_buttons();
}

void cl_skp_lib_select_dlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    save_window_position();
}

BOOL cl_skp_lib_select_dlg::OnEraseBkgnd(CDC* dc) {
    BOOL erased = CDialog::OnEraseBkgnd(dc);
    // Drawn after the base class has erased the background, which would otherwise wipe the grip
    // out.
    draw_size_grip_19(this, dc);
    return erased;
}

// Reached when the pointer moves over the dialog's own surface, as the controls receive their own
// mouse messages. If a loop starts here, this handler does not return before it ends.
void cl_skp_lib_select_dlg::OnMouseMove(UINT flags, CPoint point) {
    CDialog::OnMouseMove(flags, point);
    run_hover_loop();
}

// The compass, the preview and Place have their own drawing and return early. The others share the
// rest: find the hover button, work out the state, then draw the picture or, without one, the
// caption.
void cl_skp_lib_select_dlg::OnDrawItem(int id, DRAWITEMSTRUCT* draw) {
    CDC* dc = CDC::FromHandle(draw->hDC);
    if (id == id_compass) {
        draw_place_compass(draw, dc);
        return;
    }
    if (id == id_preview) {
        // The box is a disabled control only so that it takes no clicks: its picture is never greyed.
        // Without a picture it shows the placeholder, so the user sees where the preview will be.
        cl_ximage& image = preview_image;
        if (!image.is_valid() || image.width() <= 0) {
            draw_component_placeholder(dc, draw->rcItem);
            return;
        }
        dc->FillSolidRect(&draw->rcItem, RGB(255, 255, 255));
        draw_cbutton_image(dc, draw->rcItem, nullptr, draw->itemState & ~UINT(ODS_DISABLED), image, true, 0, false, "",
                           "");
        return;
    }
    if (id == id_place) {
        draw_place_button_slsd(dc, draw, images[button_image_slsd(id_place)]);
        return;
    }
    // Stays null for an owner-drawn button outside the hover list, such as Go or Adv; it is then
    // drawn without a hover button.
    CHoverButton* button = nullptr;
    for (size_t i = 0; i < hover_buttons.size(); ++i)
        if (owner_drawn_ids_slsd[i] == id) button = &hover_buttons[i];
    const auto& record = component_preview_state().component_preview_record;
    // A copy, because a pressed face here can also stand for a setting and not for the mouse. A
    // stacking_mode of 2, for example, presses 31070, since 31070 - 31068 is 2.
    UINT state = draw->itemState;
    // The wizard column's toggles show their setting as a pressed face.
    if ((id == 31056 && record.wire) || (id == 31057 && record.plus) ||
        (id >= 31068 && id <= 31071 && record.stacking_mode == id - 31068))
        state |= ODS_SELECTED;
    char caption[64] = {};
    ::GetWindowText(draw->hwndItem, caption, sizeof caption);
    const int index = button_image_slsd(id);
    // The index is tested first, because -1 would reach outside the images. A picture that failed
    // to load also falls through to the caption.
    if (index >= 0 && images[index].is_valid()) {
        // The tree's row of buttons shows its pictures at one size, the model's among them.
        const bool tree_row = id == id_expand || id == id_collapse || id == id_refresh || id == id_home || id == id_add;
        draw_cbutton_icon(dc, draw->rcItem, button, state, images[index], true, tree_row ? 16 : 0);
        return;
    }
    cl_ximage none;
    draw_cbutton_image(dc, draw->rcItem, button, state, none, true, 0, false, caption, "");
}

// The compass is turned away here because its clicks need the hit test in on_compass_click, which
// then runs the same command.
void cl_skp_lib_select_dlg::on_preview_command(UINT id) {
    if (id == id_compass) return;
    run_preview_state_command(static_cast<int>(id), m_hWnd);
}

void cl_skp_lib_select_dlg::on_compass_click() {
    RECT client{};
    HWND compass = ::GetDlgItem(m_hWnd, id_compass);
    if (!compass) return;
    ::GetClientRect(compass, &client);
    // A button's click message carries no position, so the cursor is read now and converted to the
    // compass's own coordinates, the ones its client rectangle uses.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(compass, &cursor);
    // A click on the ring would place beside the selection, which needs the place-adjacent view.
    if (!is_place_compass_hit(client, cursor)) return;
    run_preview_state_command(id_compass, m_hWnd);
}

// Undoes the disabling done in OnInitDialog; calling it again changes nothing.
void cl_skp_lib_select_dlg::enable_place_button() {
    if (CWnd* place = GetDlgItem(id_place)) place->EnableWindow(TRUE);
}

}  // namespace zln
