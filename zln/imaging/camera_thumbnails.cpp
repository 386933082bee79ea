// The thumbnail list of the Saved Views dialog: the views of one category as a report list of small
// pictures or as icons of the box's thumbnail size, each picture drawn from its view image.
#include <algorithm>

#include "platform/gfx/afx_gdi.h"
#include "platform/gfx/gfx_constants.h"
#include "platform/win/common_controls/common_controls.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/image/fast_image.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/text/url_encoding.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/image_drawing.h"
#include "zln/imaging/saved_views.h"

namespace zln {
namespace {

constexpr int small_thumbnail_side = 16;
constexpr int icon_label_height = 24;
constexpr int scroll_bar_width = 16;
constexpr COLORREF thumbnail_picture_border = RGB(128, 128, 128);
constexpr COLORREF thumbnail_box_frame = RGB(200, 200, 200);

bool cameras_shown_as_icons() { return get_global_int_value("ilu_cameras_mode", 0, 0) == 1; }

// The view's name as the list shows it: the file name without folder and extension, escapes decoded.
std::string camera_item_text(const std::string& path, bool icons) {
    return (icons ? "" : "  ") + url_decode(saved_view_name_of(path));
}

void set_camera_list_view(cl_thumbnail_box& box, bool icons) {
    CListCtrl& list = box.list;
    const DWORD extended = list.GetExtendedStyle();
    if (icons) {
        list.ModifyStyle(LVS_TYPEMASK, LVS_ICON);
        list.SetExtendedStyle(extended | LVS_EX_BORDERSELECT);
        list.SetIconSpacing(box.attributes.thumbnail_width, box.attributes.thumbnail_height + icon_label_height);
    } else {
        list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
        list.SetExtendedStyle(extended & ~LVS_EX_BORDERSELECT);
    }
}

// One column as wide as the list, less a scroll bar's width when the rows will not fit.
void set_camera_list_column(CListCtrl& list, int rows) {
    while (list.DeleteColumn(0)) {
    }
    RECT client{};
    list.GetClientRect(&client);
    int width = client.right - client.left - 1;
    list.InsertColumn(0, "Saved Views", LVCFMT_LEFT, width);
    if (rows > list.GetCountPerPage()) list.SetColumnWidth(0, width - scroll_bar_width);
}

// Where a picture of that size goes in the box, keeping its proportions: a relatively taller one fills
// the height and is centred, any other fills the width and stands on the bottom edge.
RECT camera_picture_place(int width, int height, int box_width, int box_height) {
    if (static_cast<long long>(height) * box_width > static_cast<long long>(width) * box_height) {
        int drawn = std::max(1, static_cast<int>(static_cast<long long>(width) * box_height / height));
        int left = (box_width - drawn) / 2;
        return {left, 0, left + drawn, box_height};
    }
    int drawn = std::max(1, static_cast<int>(static_cast<long long>(height) * box_width / width));
    return {0, box_height - drawn, box_width, box_height};
}

// Draws the picture into the bitmap; false when the image cannot be loaded or has no pixels.
bool draw_camera_picture(CDC& memory, const std::string& image_file, bool small, int box_width, int box_height,
                         bool border) {
    cl_fast_image image;
    if (image.Load(image_file) < 0) {
        ZLN_TRACE("zln_skp_cameras::draw_camera_thumbnail", 0, 0);
        trace("Cannot get bitmap, sfile_name: %s ", image_file);
        return false;
    }
    ::platform::image::pixel_image pixels = image.pixels();
    if (small) {
        const int side = std::min(pixels.width(), pixels.height());
        pixels = pixels.cropped(0, 0, side, side);
    }
    if (pixels.width() <= 0 || pixels.height() <= 0) return false;
    const RECT place = camera_picture_place(pixels.width(), pixels.height(), box_width, box_height);
    const int old_mode = memory.SetStretchBltMode(HALFTONE);
    draw_pixels_stretched(&memory, pixels, place.left, place.top, place.right - place.left, place.bottom - place.top);
    memory.SetStretchBltMode(old_mode);
    if (border) {
        CBrush frame(thumbnail_picture_border);
        memory.FrameRect(&place, &frame);
    }
    return true;
}

}  // namespace

void display_cameras(cl_dynamic_dialog* dialog, CWnd* window, const std::string& category) {
    const std::string folder = get_model_views_folder(category);
    cl_thumbnail_box* box = dialog ? dialog->get_thumbnail_box("thumbnail") : nullptr;
    if (!box || !box->list.m_hWnd) return;
    const bool icons = cameras_shown_as_icons();
    set_camera_list_view(*box, icons);
    box->thumbnails.SetImageCount(0);
    box->small_images.SetImageCount(0);
    box->list.DeleteAllItems();
    if (!does_folder_exist(folder)) return;
    const std::vector<std::string> files = saved_view_files_in(folder);
    {
        ZLN_TRACE("zln_skp_cameras::display_cameras", 0, 0);
        trace("image_files.GetCount: %d", static_cast<int>(files.size()));
    }
    const int count = static_cast<int>(files.size());
    box->thumbnails.SetImageCount(static_cast<unsigned>(count));
    box->small_images.SetImageCount(static_cast<unsigned>(count));
    if (count > 0 && !icons) set_camera_list_column(box->list, count);

    box->list.SendMessage(WM_SETREDRAW, FALSE);
    for (int i = 0; i < count; ++i)
        box->list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, i, camera_item_text(files[i], icons).c_str(), 0, 0,
                             i, i);
    box->list.SendMessage(WM_SETREDRAW, TRUE);
    box->list.Invalidate();
    box->list.UpdateWindow();
    for (int i = 0; i < count; ++i) draw_camera_thumbnail(i, files[i], dialog, window, true);
}

void draw_camera_thumbnail(int index, const std::string& image_file, cl_dynamic_dialog* dialog, CWnd*, bool border) {
    cl_thumbnail_box* box = dialog ? dialog->get_thumbnail_box("thumbnail") : nullptr;
    if (!box || !box->list.m_hWnd) return;
    const bool icons = cameras_shown_as_icons();
    const int width = icons ? box->attributes.thumbnail_width : small_thumbnail_side;
    const int height = icons ? box->attributes.thumbnail_height : small_thumbnail_side;
    if (width <= 0 || height <= 0) return;

    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.Attach(CreateBitmap(width, height, 1, 32, nullptr));
    CBitmap* old_bitmap = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    const std::string name = trim_blanks(image_file);
    bool drawn = true;
    if (!name.empty() && name != "none" && name != "(null)")
        drawn = draw_camera_picture(memory, name, !icons, width, height, border);
    if (drawn && icons) {
        CBrush frame(thumbnail_box_frame);
        RECT whole{0, 0, width, height};
        memory.FrameRect(&whole, &frame);
    }
    memory.SelectObject(old_bitmap);
    memory.DeleteDC();
    // An image that could not be drawn leaves the item's picture as it was.
    if (!drawn) return;
    CImageList& list = icons ? box->thumbnails : box->small_images;
    list.Replace(index, &bitmap, nullptr);
    box->list.RedrawItems(index, index);
    box->list.UpdateWindow();
}

}  // namespace zln
