// A material style's thumbnails in the style dialog's list and its model picture in the image box, both
// read from the style archive.
#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/gfx/afx_gdi.h"
#include "platform/gfx/gfx_constants.h"
#include "platform/win/core/win_constants.h"
#include "platform/win/common_controls/common_controls.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/zip_file.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/image/fast_image.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/text/url_encoding.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/imaging/image_drawing.h"
#include "platform/image/image_codec.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/materials/app_material_array.h"
#include "zln/materials/material_style_files.h"
#include "zln/materials/material_styles.h"
#include "zln/skp_ruby/host_calls/model_queries.h"

namespace zln {
namespace {

constexpr const char* model_picture_member_mst = "zln_model_style_image.jpg";
constexpr int small_cell_side_mst = 16;
constexpr int scroll_bar_width_mst = 16;
constexpr COLORREF cell_grey_mst = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF frame_grey_mst = RGB(0x80, 0x80, 0x80);

using ::platform::image::pixel_image;

// The most pixels a picture of a style may have: a model picture of a screen of 7680 x 4320 and a
// material's texture of 6000 x 6000 still show; a larger one is refused from its header, before it is
// decoded, since every pixel of a PNG must be unpacked to show even a thumbnail of it.
constexpr std::size_t max_style_picture_pixels = 40'000'000;

// The side of the square a picture fills in a cell of that size, inside a one-pixel border.
int style_picture_side(int width, int height) { return std::max(1, std::min(width, height) - 2); }

bool ends_with_exactly_mst(const std::string& text, const char* ending) {
    const std::string tail(ending);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A member's name without its folder and extension: the encoded material name.
std::string style_member_title(const std::string& member) {
    std::string title = member.substr(member.find_last_of("/\\") == std::string::npos ? 0 : member.find_last_of("/\\") + 1);
    const auto dot = title.rfind('.');
    if (dot != std::string::npos) title.erase(dot);
    return title;
}

std::string style_member_stem(const std::string& member) {
    return to_lower_ascii(member.substr(0, member.size() >= 4 ? member.size() - 4 : 0));
}

bool model_has_style_material(const std::string& name) { return !NIL_P(get_model_material(name)); }

void refuse_style_archive(cl_dynamic_dialog* dialog, const std::string& style_path, const std::string& why) {
    {
        ZLN_TRACE("display_materials", 1, 0);
        trace("Material Style not shown: %s: %s", style_path, why);
    }
    show_message_box(format(translate_text("Could not show Material Style:\n\n%s\n\n%s"), style_path, why),
                     translate_text("Material Styles"), MB_OK, dialog);
}

void clear_style_thumbnails(cl_thumbnail_box& box) {
    box.thumbnails.SetImageCount(0);
    box.small_images.SetImageCount(0);
    box.list.DeleteAllItems();
}

void set_style_list_view(CListCtrl& list, bool icons) {
    const DWORD extended = list.GetExtendedStyle();
    if (icons) {
        list.ModifyStyle(LVS_TYPEMASK, LVS_ICON);
        list.SetExtendedStyle(extended | LVS_EX_BORDERSELECT);
    } else {
        list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
        list.SetExtendedStyle(extended & ~LVS_EX_BORDERSELECT);
    }
}

// One column "Name" as wide as the list, less a scroll bar's width when the rows will not fit.
void set_style_list_column(CListCtrl& list, int rows) {
    while (list.DeleteColumn(0)) {
    }
    RECT client{};
    list.GetClientRect(&client);
    const int width = client.right - client.left - 1;
    list.InsertColumn(0, "Name", LVCFMT_LEFT, width);
    if (rows > list.GetCountPerPage()) list.SetColumnWidth(0, width - scroll_bar_width_mst);
}

// The thumbnail members to list, one per material, in one pass over the archive's member list; the model
// picture's index when the archive has one (else -1).
std::vector<std::string> read_style_members(cl_zip_file& zip, long long& model_picture) {
    std::vector<std::string> listed;
    std::unordered_set<std::string> listed_stems;
    const bool only_model_materials = get_global_int_value("ilu_material_load_mode", 0, 0) == 0;
    const std::vector<zip_member>& members = zip.members();
    model_picture = -1;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::string& member = members[i].name;
        if (member.empty()) continue;
        if (member == model_picture_member_mst) {
            model_picture = static_cast<long long>(i);
            continue;
        }
        if (!ends_with_exactly_mst(member, ".png") && !ends_with_exactly_mst(member, ".jpg")) continue;
        if (listed_stems.count(style_member_stem(member)) != 0) continue;
        if (only_model_materials && !model_has_style_material(url_decode(style_member_title(member)))) continue;
        listed.push_back(member);
        listed_stems.insert(style_member_stem(member));
        ZLN_TRACE("display_materials", 0, 0);
        trace("sname: %s", member);
    }
    return listed;
}

// The pictures of a style that were not shown because they have too many pixels, one line each.
using refused_pictures = std::vector<std::string>;

// The member's picture (the open member's bytes, its format by its name) decoded at the smallest size the
// check accepts; empty, traced, when it holds no picture, and also listed in refused when its own size
// passes the bound, which its header tells before anything is decoded.
pixel_image decode_style_picture(const cl_zip_file& zip, const std::string& member,
                                 const ::platform::image::size_check& enough, refused_pictures& refused) {
    pixel_image picture;
    ::platform::image::image_size full;
    const auto kind = ends_with_exactly_mst(member, ".png") ? ::platform::image::image_format::png
                                                            : ::platform::image::image_format::jpeg;
    if (::platform::image::decode_reduced(zip.member_data(), kind, enough, picture, &full, nullptr,
                                          max_style_picture_pixels) &&
        picture.width() > 0 && picture.height() > 0)
        return picture;
    picture.destroy();
    if (static_cast<std::uint64_t>(full.width) * static_cast<std::uint64_t>(full.height) > max_style_picture_pixels) {
        refused.push_back(format(translate_text("\"%s\": %d x %d pixels"), member, static_cast<long long>(full.width),
                                 static_cast<long long>(full.height)));
        ZLN_TRACE("draw_material_thumbnail", 1, 0);
        trace("Picture with too many pixels, sfile_name: %s: %d x %d", member, static_cast<long long>(full.width),
              static_cast<long long>(full.height));
        return picture;
    }
    ZLN_TRACE("draw_material_thumbnail", 4, 0);
    trace("Cannot get bitmap, sfile_name: %s ", member);
    return picture;
}

// The model picture cut, centred, to 3:2: a wider one keeps its height, a taller one its width; an odd
// leftover row falls to the top.
RECT model_picture_cut(int width, int height) {
    if (static_cast<long long>(width) * 2 > static_cast<long long>(height) * 3) {
        const int kept = static_cast<int>(static_cast<long long>(height) * 3 / 2);
        const int left = (width - kept) / 2;
        return {left, 0, left + kept, height};
    }
    const int kept = static_cast<int>(static_cast<long long>(width) * 2 / 3);
    const int top = (height - kept) - (height - kept) / 2;
    return {0, top, width, top + kept};
}

// The model picture, decoded no larger than the box shows its cut, in the box "model_image"; without a
// picture the box is hidden.
void show_model_picture(cl_dynamic_dialog* dialog, cl_zip_file& zip, long long member, refused_pictures& refused) {
    cl_image_box* box = dialog->get_image_box("model_image");
    pixel_image picture;
    if (box && member >= 0 && zip.open_member_at(member, true, "") == 0) {
        RECT client{};
        if (box->m_hWnd) ::GetClientRect(box->m_hWnd, &client);
        const int box_width = client.right - client.left, box_height = client.bottom - client.top;
        auto enough = [box_width, box_height](int width, int height) {
            const RECT cut = model_picture_cut(width, height);
            return cut.right - cut.left >= box_width && cut.bottom - cut.top >= box_height;
        };
        picture = decode_style_picture(zip, model_picture_member_mst, enough, refused);
    }
    zip.free_member();
    if (!box || picture.empty()) {
        dialog->hide_control("model_image", true);
        return;
    }
    const RECT cut = model_picture_cut(picture.width(), picture.height());
    cl_fast_image shown(cut.right - cut.left, cut.bottom - cut.top, 24);
    for (int row = cut.top; row < cut.bottom; ++row)
        for (int column = cut.left; column < cut.right; ++column) {
            const ::platform::image::rgb_quad c = picture.color(column, row);
            shown.set_pixel(column - cut.left, row - cut.top, RGB(c.red, c.green, c.blue));
        }
    box->set_image_from_fast_image(shown);
    dialog->hide_control("model_image", false);
}

// The top-left square of the picture, stretched into the largest centred square the cell holds inside a
// one-pixel border; the square's place, or an empty one without a picture.
RECT draw_style_picture(CDC& memory, const pixel_image& picture, int width, int height) {
    if (picture.empty()) return {};
    const int side = std::min(picture.width(), picture.height());
    const pixel_image square = picture.cropped(0, 0, side, side);
    const int drawn = style_picture_side(width, height);
    const int left = (width - drawn) / 2, top = (height - drawn) / 2;
    const int old_mode = memory.SetStretchBltMode(HALFTONE);
    draw_pixels_stretched(&memory, square, left, top, drawn, drawn);
    memory.SetStretchBltMode(old_mode);
    return {left, top, left + drawn, top + drawn};
}

// A grey cell of that size with the square that paint fills (its place given), framed in grey when
// asked and painted, put into the image list at the index.
template <typename Paint>
void put_style_cell(CImageList& images, int index, int width, int height, bool framed, Paint paint) {
    if (width <= 0 || height <= 0) return;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap cell;
    cell.Attach(CreateBitmap(width, height, 1, 32, nullptr));
    CBitmap* old_bitmap = memory.SelectObject(&cell);
    memory.FillSolidRect(0, 0, width, height, cell_grey_mst);
    const RECT place = paint(memory, width, height);
    if (framed && place.right > place.left) {
        CBrush frame(frame_grey_mst);
        RECT around{place.left - 1, place.top - 1, place.right + 1, place.bottom + 1};
        memory.FrameRect(&around, &frame);
    }
    memory.SelectObject(old_bitmap);
    memory.DeleteDC();
    images.Replace(index, &cell, nullptr);
}

// The list under its label, in the view the mode asks for, emptied; its box, null without one.
cl_thumbnail_box* start_style_list(cl_dynamic_dialog* dialog, const char* label) {
    cl_thumbnail_box* box = dialog ? dialog->get_thumbnail_box("thumbnail") : nullptr;
    if (!box || !box->list.m_hWnd) return nullptr;
    set_control_text(dialog, "materials_label", translate_text(label));
    set_style_list_view(box->list, get_global_int_value("ilu_material_styles_mode", 0, 0) == 1);
    clear_style_thumbnails(*box);
    return box;
}

// Room for that many pictures, and the list view's column.
void size_style_list(cl_thumbnail_box& box, int count) {
    box.thumbnails.SetImageCount(static_cast<unsigned>(count));
    box.small_images.SetImageCount(static_cast<unsigned>(count));
    if ((box.list.GetStyle() & LVS_TYPEMASK) == LVS_REPORT) set_style_list_column(box.list, count);
}

// Draws the archive member's picture into both image lists of "thumbnail" at the index, on a grey cell.
void draw_style_thumbnail(int index, cl_zip_file& zip, const std::string& member_name, cl_dynamic_dialog* dialog,
                          bool framed, refused_pictures& refused) {
    cl_thumbnail_box* box = dialog ? dialog->get_thumbnail_box("thumbnail") : nullptr;
    if (!box || !box->list.m_hWnd) return;
    const bool small = get_global_int_value("izl_sel_txtr_list_mode", 0, 0) == 1;
    const int width = small ? small_cell_side_mst : box->attributes.thumbnail_width;
    const int height = small ? small_cell_side_mst : box->attributes.thumbnail_height;
    if (width <= 0 || height <= 0) return;

    std::string member = trim_blanks(member_name);
    const bool has_member = !member.empty() && member != "none" && member != "(null)";
    if (has_member && !ends_with_exactly_mst(member, ".png") && !ends_with_exactly_mst(member, ".jpg")) member += ".png";
    pixel_image picture;
    if (has_member) {
        if (zip.is_open() && zip.open_member(member, true, "") == 0) {
            // Decoded no larger than the larger of the two cells draws its top-left square.
            const int drawn = std::max(style_picture_side(width, height),
                                       style_picture_side(small_cell_side_mst, small_cell_side_mst));
            auto enough = [drawn](int picture_width, int picture_height) {
                return std::min(picture_width, picture_height) >= drawn;
            };
            picture = decode_style_picture(zip, member, enough, refused);
        } else {
            ZLN_TRACE("draw_material_thumbnail", 0, 0);
            trace("Cannot get bitmap, sfile_name: %s ", member);
        }
        zip.free_member();
    }
    // One cell for each image list, each of its list's size: the list view's 16 by 16 pictures are the
    // whole material scaled down, never a corner of the large cell.
    auto draw = [&picture](CDC& memory, int cell_width, int cell_height) {
        return draw_style_picture(memory, picture, cell_width, cell_height);
    };
    put_style_cell(box->thumbnails, index, width, height, framed, draw);
    put_style_cell(box->small_images, index, small_cell_side_mst, small_cell_side_mst, framed, draw);
    box->list.RedrawItems(index, index);
}

// Says which pictures of the style were not shown for their size, at most a few by name.
void report_refused_pictures(cl_dynamic_dialog* dialog, const std::string& style_path, const refused_pictures& refused) {
    if (refused.empty()) return;
    constexpr std::size_t named = 5;
    std::string list;
    for (std::size_t i = 0; i < refused.size() && i < named; ++i) list += "\n" + refused[i];
    if (refused.size() > named)
        list += "\n" + format(translate_text("and %d more"), static_cast<long long>(refused.size() - named));
    refuse_style_archive(dialog, style_path,
                         format(translate_text("These pictures have more than the %d pixels a picture of a Material Style "
                                               "may have, and are not shown:%s"),
                                static_cast<long long>(max_style_picture_pixels), list));
}

}  // namespace

void display_model_materials(cl_dynamic_dialog* dialog) {
    cl_thumbnail_box* box = start_style_list(dialog, "Materials in the model");
    if (!box) return;
    fill_wizard_app_materials_array();
    const std::vector<cl_material_info>& materials = application_material_array().materials;
    const int count = static_cast<int>(materials.size());
    size_style_list(*box, count);
    const int width = box->attributes.thumbnail_width, height = box->attributes.thumbnail_height;
    for (int j = 0; j < count; ++j) {
        const cl_material_info& material = materials[static_cast<size_t>(j)];
        box->list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, j, material.display_name.c_str(), 0, 0, j, j);
        // A cell of the material's colour, framed as a style's thumbnails are.
        auto colour = [&material](CDC& memory, int cell_width, int cell_height) {
            const int side = std::max(1, std::min(cell_width, cell_height) - 2);
            const RECT place{(cell_width - side) / 2, (cell_height - side) / 2, (cell_width + side) / 2,
                             (cell_height + side) / 2};
            memory.FillSolidRect(&place, material.material_properties.color);
            return place;
        };
        put_style_cell(box->thumbnails, j, width, height, true, colour);
        put_style_cell(box->small_images, j, small_cell_side_mst, small_cell_side_mst, true, colour);
    }
    box->list.Invalidate();
}

void display_materials(cl_dynamic_dialog* dialog, const std::string& style_path) {
    cl_thumbnail_box* box = start_style_list(dialog, "Materials");
    if (!box) return;
    long long model_picture = -1;
    std::vector<std::string> members;
    // One reader for the whole display, closed at its end, so no reader stays open on the style file.
    cl_zip_file zip;
    if (does_file_exist(style_path, "", true) && zip.open_zip(style_path, true, "") == 0) {
        if (const std::string why = style_archive_problem(zip); !why.empty()) {
            zip.close();
            refuse_style_archive(dialog, style_path, why);
        } else {
            members = read_style_members(zip, model_picture);
        }
    }
    const int count = static_cast<int>(members.size());
    {
        ZLN_TRACE("display_materials", 0, 0);
        trace("theApp.txtr_array, icnt: %d", count);
    }
    size_style_list(*box, count);
    for (int j = 0; j < count; ++j)
        box->list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, j, url_decode(style_member_title(members[j])).c_str(), 0, 0, j, j);
    refused_pictures refused;
    for (int j = 0; j < count; ++j) {
        {
            ZLN_TRACE("display_materials", 0, 0);
            trace("draw_material_thumbnail: %d %s", j, members[j]);
        }
        draw_style_thumbnail(j, zip, members[j], dialog, true, refused);
    }
    show_model_picture(dialog, zip, model_picture, refused);
    report_refused_pictures(dialog, style_path, refused);
}

}  // namespace zln
