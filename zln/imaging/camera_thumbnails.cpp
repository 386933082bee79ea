// The thumbnail list of the Saved Views dialog: the views of one category as a report list of small
// pictures or as icons of the box's thumbnail size, each picture drawn from its view image. A category
// may hold thousands of views: the list is filled at once, the pictures in view are drawn before the
// dialog answers and the rest while the user does nothing; each picture is decoded at the size it is
// drawn, and the drawn pictures are kept by file, modification time and size for the next time.
#include <algorithm>
#include <filesystem>
#include <list>
#include <unordered_map>

#include "platform/gfx/afx_gdi.h"
#include "platform/gfx/gfx_constants.h"
#include "platform/image/image_codec.h"
#include "platform/win/common_controls/common_controls.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/xlist/my_list_ctrl.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/text/url_encoding.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/image_drawing.h"
#include "zln/imaging/saved_views.h"

namespace zln {
namespace {

constexpr int small_thumbnail_side = 16;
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
        set_labelled_icon_spacing(list, box.attributes.thumbnail_width, box.attributes.thumbnail_height);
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
// the height, any other fills the width; either is centred, as the other thumbnail views centre theirs.
RECT camera_picture_place(int width, int height, int box_width, int box_height) {
    if (static_cast<long long>(height) * box_width > static_cast<long long>(width) * box_height) {
        int drawn = std::max(1, static_cast<int>(static_cast<long long>(width) * box_height / height));
        int left = (box_width - drawn) / 2;
        return {left, 0, left + drawn, box_height};
    }
    int drawn = std::max(1, static_cast<int>(static_cast<long long>(height) * box_width / width));
    int top = (box_height - drawn) / 2;
    return {0, top, box_width, top + drawn};
}

// The view image decoded at the smallest size that still gives every pixel drawn (a JPEG down to an
// eighth of its size, as its decoder scales), and the place of the picture in the box, worked out
// from the file's own size; false when it cannot be loaded or has no pixels.
bool load_camera_picture(const std::string& image_file, bool small, int box_width, int box_height,
                         ::platform::image::pixel_image& pixels, RECT& place) {
    auto fits = [&](int width, int height) {
        if (small) return std::min(width, height) >= std::max(box_width, box_height);
        const RECT drawn = camera_picture_place(width, height, box_width, box_height);
        return drawn.right - drawn.left <= width && drawn.bottom - drawn.top <= height;
    };
    ::platform::image::image_size full;
    if (!::platform::image::load_file_reduced(image_file, ::platform::image::image_format::unknown, fits, pixels, &full))
        return false;
    if (pixels.width() <= 0 || pixels.height() <= 0 || full.width <= 0 || full.height <= 0) return false;
    if (small) {
        // The file's top-left square, in the decoded picture's scale.
        const int full_side = std::min(full.width, full.height);
        const long scaled = std::lround(static_cast<double>(full_side) * pixels.width() / full.width);
        const int side = std::max(1, std::min({pixels.width(), pixels.height(), static_cast<int>(scaled)}));
        pixels = pixels.cropped(0, 0, side, side);
        full.width = full.height = full_side;
    }
    place = camera_picture_place(full.width, full.height, box_width, box_height);
    return true;
}

// Draws the picture into the bitmap; false when the image cannot be loaded or has no pixels.
bool draw_camera_picture(CDC& memory, const std::string& image_file, bool small, int box_width, int box_height,
                         bool border) {
    ::platform::image::pixel_image pixels;
    RECT place{};
    if (!load_camera_picture(image_file, small, box_width, box_height, pixels, place)) {
        ZLN_TRACE("zln_skp_cameras::draw_camera_thumbnail", 0, 0);
        trace("Cannot get bitmap, sfile_name: %s ", image_file);
        return false;
    }
    const int old_mode = memory.SetStretchBltMode(HALFTONE);
    draw_pixels_stretched(&memory, pixels, place.left, place.top, place.right - place.left, place.bottom - place.top);
    memory.SetStretchBltMode(old_mode);
    if (border) {
        CBrush frame(thumbnail_picture_border);
        memory.FrameRect(&place, &frame);
    }
    return true;
}

// When a view image was last written, and its size: a drawn picture is used again only while both stay.
struct file_stamp {
    bool known = false;  // the file could be asked
    long long modified = 0;
    long long size = 0;
    bool operator==(const file_stamp&) const = default;
};

file_stamp stamp_of(const std::string& path) {
    std::error_code error;
    file_stamp stamp;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return stamp;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return stamp;
    stamp.known = true;
    stamp.modified = static_cast<long long>(time.time_since_epoch().count());
    stamp.size = static_cast<long long>(size);
    return stamp;
}

// The pictures drawn lately, by file and the way they were drawn, the most recent first; the oldest go
// when they take more than the limit. A dialog opened again, or a view switched back, draws from here.
class drawn_camera_pictures {
public:
    static constexpr size_t limit_bytes = size_t{32} << 20;

    // The picture's pixels (32 bits, rows from the top) when kept and its file is unchanged.
    const std::vector<std::uint32_t>* find(const std::string& key, const file_stamp& stamp) {
        auto found = entries_.find(key);
        if (found == entries_.end()) return nullptr;
        if (!(found->second.stamp == stamp)) {
            forget(found);
            return nullptr;
        }
        order_.splice(order_.begin(), order_, found->second.place);
        return &found->second.pixels;
    }
    void keep(const std::string& key, const file_stamp& stamp, std::vector<std::uint32_t> pixels) {
        if (auto found = entries_.find(key); found != entries_.end()) forget(found);
        bytes_ += pixels.size() * sizeof(std::uint32_t);
        order_.push_front(key);
        entries_.emplace(key, entry{stamp, std::move(pixels), order_.begin()});
        while (bytes_ > limit_bytes && order_.size() > 1) forget(entries_.find(order_.back()));
    }

private:
    struct entry {
        file_stamp stamp;
        std::vector<std::uint32_t> pixels;
        std::list<std::string>::iterator place;
    };
    void forget(std::unordered_map<std::string, entry>::iterator at) {
        bytes_ -= at->second.pixels.size() * sizeof(std::uint32_t);
        order_.erase(at->second.place);
        entries_.erase(at);
    }
    std::list<std::string> order_;
    std::unordered_map<std::string, entry> entries_;
    size_t bytes_ = 0;
};

drawn_camera_pictures& drawn_pictures() {
    static drawn_camera_pictures* pictures = new drawn_camera_pictures;  // kept until the process ends
    return *pictures;
}

// Draws the thumbnail box's picture of the file into the bitmap: white, the picture, its border and the
// frame of the box; false when the image could not be drawn.
bool draw_camera_bitmap(CBitmap& bitmap, const std::string& name, bool icons, int width, int height, bool border) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old_bitmap = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    bool drawn = true;
    if (!name.empty() && name != "none" && name != "(null)") drawn = draw_camera_picture(memory, name, !icons, width, height, border);
    if (drawn && icons) {
        CBrush frame(thumbnail_box_frame);
        RECT whole{0, 0, width, height};
        memory.FrameRect(&whole, &frame);
    }
    memory.SelectObject(old_bitmap);
    memory.DeleteDC();
    return drawn;
}

}  // namespace

void display_cameras(cl_dynamic_dialog* dialog, CWnd* window, const std::string& category) {
    const std::string folder = get_model_views_folder(category);
    cl_thumbnail_box* box = dialog ? dialog->get_thumbnail_box("thumbnail") : nullptr;
    if (!box || !box->list.m_hWnd) return;
    box->painter.stop();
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
    // The pictures in view now, the others while the user does nothing.
    box->painter.start(box->list.m_hWnd, count,
                       [dialog, window, files](int i) { draw_camera_thumbnail(i, files[static_cast<size_t>(i)], dialog, window, true); });
}

void draw_camera_thumbnail(int index, const std::string& image_file, cl_dynamic_dialog* dialog, CWnd*, bool border) {
    cl_thumbnail_box* box = dialog ? dialog->get_thumbnail_box("thumbnail") : nullptr;
    if (!box || !box->list.m_hWnd) return;
    const bool icons = cameras_shown_as_icons();
    const int width = icons ? box->attributes.thumbnail_width : small_thumbnail_side;
    const int height = icons ? box->attributes.thumbnail_height : small_thumbnail_side;
    if (width <= 0 || height <= 0) return;

    const std::string name = trim_blanks(image_file);
    const std::string key = name + (icons ? "|icon|" : "|small|") + std::to_string(width) + "x" + std::to_string(height) +
                            (border ? "|border" : "");
    const file_stamp stamp = stamp_of(name);
    BITMAPINFO info = top_down_32_bit_info(width, height);
    CBitmap bitmap;
    bitmap.Attach(CreateBitmap(width, height, 1, 32, nullptr));
    if (const std::vector<std::uint32_t>* kept = stamp.known ? drawn_pictures().find(key, stamp) : nullptr) {
        SetDIBits(nullptr, static_cast<HBITMAP>(bitmap.m_hObject), 0, static_cast<unsigned>(height), kept->data(), &info,
                  DIB_RGB_COLORS);
    } else {
        // An image that could not be drawn leaves the item's picture as it was.
        if (!draw_camera_bitmap(bitmap, name, icons, width, height, border)) return;
        if (stamp.known) {
            std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
            GetDIBits(nullptr, static_cast<HBITMAP>(bitmap.m_hObject), 0, static_cast<unsigned>(height), pixels.data(), &info,
                      DIB_RGB_COLORS);
            drawn_pictures().keep(key, stamp, std::move(pixels));
        }
    }
    CImageList& list = icons ? box->thumbnails : box->small_images;
    list.Replace(index, &bitmap, nullptr);
    box->list.RedrawItems(index, index);
}

}  // namespace zln
