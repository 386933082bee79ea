/*
 * Writes a PDF's viewer preferences and information keys from the settings, and paints the
 * background picture page by page. set_document_information goes through the text helpers here for
 * the creator, producer and creation date. The background object keeps the kit's image number
 * between calls, so the picture is loaded again only when its path changes or the kit can no
 * longer select it.
 */
#include "quillpress/document_info.h"

#include <cstdio>
#include <cstdlib>

#include "quillpress/file_paths.h"
#include "quillpress/text_edit.h"

namespace quillpress {
namespace {

constexpr std::string_view maker = "Zelnor Systems";
constexpr std::string_view maker_web_address = "www.zelnor.example";

}  // namespace

std::string release_tag() {
    char tag[32];
    // Gives "ML13R"; %02d would pad a one-digit number with a zero.
    std::snprintf(tag, sizeof tag, "%c%c%02d%s", 'M', 'L', 13, "R");
    return tag;
}

// "Report (using Foo 2)" gives "Foo 2", and "Report" gives "Report, version: ML13R". Without a
// closing bracket the product runs to the end of the text.
std::string creator_text(const std::string& creator) {
    constexpr std::string_view using_mark = "(using ";
    std::string t = std::string(trim(creator));
    std::size_t at = t.find(using_mark);
    if (at == std::string::npos) return creator + ", version: " + release_tag();
    std::string product = t.substr(at + using_mark.size());
    if (!product.empty() && product.back() == ')') product.pop_back();
    return product;
}

std::string producer_text(const std::string& author, const std::string& kit_producer) {
    std::string producer = std::string(trim(author));
    // An author equal to the maker's name is treated like an empty one, so that the web address is
    // added.
    if (producer.empty() || producer == maker) producer = std::string(maker) + ", " + std::string(maker_web_address);
    return producer + "; " + kit_producer;
}

std::string pdf_date(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    // The sign is split off first, since / and % on a negative offset would put a minus into both
    // fields. An offset of -12600 seconds becomes -03'30'.
    long offset = local.tm_gmtoff;
    char sign = offset < 0 ? '-' : '+';
    offset = std::labs(offset);
    char text[96];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d%c%02ld'%02ld'", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, offset / 3600, offset % 3600 / 60);
    return text;
}

void set_document_information(cl_pdf_kit& kit, int id, cl_conversion_settings& s, std::time_t now) {
    if (s.hide_toolbar != 0) kit.SetViewerPreferences(id, viewer_hide_toolbar, 1);
    if (s.hide_menubar != 0) kit.SetViewerPreferences(id, viewer_hide_menubar, 1);
    if (s.hide_sidebar != 0) kit.SetViewerPreferences(id, viewer_hide_window_ui, 1);
    kit.SetViewerPreferences(id, viewer_fit_window, 1);
    // One side of 0 replaces both. The change is made in the caller's record, so a background
    // drawn from it later covers the same size.
    if (s.page_width == 0 || s.page_height == 0) {
        s.page_width = 612;
        s.page_height = 792;
    }
    // Must be read before the producer key is overwritten below, as the new text ends with the
    // kit's own.
    const std::string kit_producer = kit.GetInformation(id, info_producer);
    kit.SetInformation(id, info_pdf_version, "1.6");
    kit.SetInformation(id, info_author, s.document_author);
    kit.SetInformation(id, info_title, s.document_title);
    kit.SetInformation(id, info_subject, s.document_subject);
    kit.SetInformation(id, info_keywords, s.document_keywords);
    kit.SetInformation(id, info_creator, creator_text(s.creator));
    kit.SetInformation(id, info_producer, producer_text(s.author, kit_producer));
    kit.SetInformation(id, info_creation_date, pdf_date(now));
    kit.SetInformation(id, info_modification_date, " ");
}

void cl_page_background::draw(cl_pdf_kit& kit, int instance, const cl_conversion_settings& s) {
    if (s.background_path.empty() || s.background_tiled) return;
    // A new path drops the old image number and the failure mark, so each picture gets its own
    // attempt.
    if (std::string path = native_path(s.background_path); path != path_) {
        path_ = std::move(path);
        image_ = 0;
        cannot_load_ = false;
    }
    if (cannot_load_) return;
    // A picture drawn since has left another image selected.
    if (image_ == 0 || kit.SelectImage(instance, image_) == 0) image_ = load(kit, instance);
    if (image_ > 0) kit.DrawImage(instance, 0, 0, s.page_width, s.page_height);
}

int cl_page_background::load(cl_pdf_kit& kit, int instance) {
    // A longer name would be cut by the kit and name another file.
    const int image = path_.size() <= kit_name_limit && file_exists(path_) ? kit.AddImageFromFile(instance, path_, 0) : 0;
    if (image > 0) return image;
    // Makes draw return early until the path changes.
    cannot_load_ = true;
    std::fprintf(stderr, "The page background %s cannot be read: left out\n", path_.c_str());
    return 0;
}

}  // namespace quillpress
