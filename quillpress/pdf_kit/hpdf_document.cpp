/*
 * Keeps a libharu document together with its error state and its pages, and paints rectangles and
 * pictures on the current page. Library errors arrive through a callback and wait in the object
 * until raise_error turns them into an exception or drop_error discards them. The first page is
 * made only when something needs one, so a size set earlier still applies to it. Page numbers are
 * 1-based for callers, while current_ indexes pages_ and heights_, which grow in step. Drawing
 * takes top-down places and converts them with the page height to PDF's bottom-up coordinates.
 */
#include "quillpress/pdf_kit/hpdf_document.h"

#include <algorithm>

#include "quillpress/pdf_kit/pdf_kit.h"

namespace quillpress {
namespace {

// Pages under one node of the page tree: small enough that a reader finds a page in a few steps, large
// enough that the root's nodes (at most 32,767) outnumber any document's pages.
constexpr HPDF_UINT pages_per_node = 512;

// The user pointer is the document that the constructor handed to HPDF_New. The handler only
// records and returns, so no exception passes through the library's C frames.
void on_hpdf_error(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
    static_cast<cl_hpdf_document*>(user)->note_error(error, detail);
}

}  // namespace

cl_hpdf_document::cl_hpdf_document(int page_limit) : page_limit_(page_limit) {
    pdf_ = HPDF_New(on_hpdf_error, this);
    if (!pdf_) throw cl_pdf_kit_error("CreateLibrary", 0, 0);
    // A tree of page nodes: one node's list of pages ends at the longest array the library writes
    // (32,767), the root's list of nodes only at the objects a file can number.
    HPDF_SetPagesConfiguration(pdf_, pages_per_node);
    // This registers the UTF-8 encoder, so it has to come before the encoder is selected by name.
    HPDF_UseUTFEncodings(pdf_);
    HPDF_SetCurrentEncoder(pdf_, "UTF-8");
}

cl_hpdf_document::~cl_hpdf_document() { HPDF_Free(pdf_); }

void cl_hpdf_document::note_error(HPDF_STATUS error, HPDF_STATUS detail) {
    if (error_ == 0) {  // the first error of a call is its cause
        error_ = error;
        detail_ = detail;
    }
}

// Returns whether an error was waiting, and leaves both the kit's and libharu's error state clear.
bool cl_hpdf_document::drop_error() {
    const bool had = error_ != 0;
    error_ = detail_ = 0;
    HPDF_ResetError(pdf_);
    if (had && !pages_.empty()) {
        // A call that failed half-way may have left the page inside a text or path object, which
        // would refuse every later drawing on it.
        HPDF_Page p = pages_[static_cast<std::size_t>(current_)];
        const HPDF_UINT16 mode = HPDF_Page_GetGMode(p);
        if (mode == HPDF_GMODE_TEXT_OBJECT) HPDF_Page_EndText(p);
        if (mode == HPDF_GMODE_PATH_OBJECT) HPDF_Page_EndPath(p);
        // Ending the text or path can itself report an error through note_error, so both states
        // are cleared again.
        error_ = detail_ = 0;
        HPDF_ResetError(pdf_);
    }
    return had;
}

void cl_hpdf_document::raise_error(const char* operation) {
    if (error_ == 0) return;
    // Copied first because drop_error zeroes both members before the exception is built.
    const auto error = error_;
    const auto detail = detail_;
    drop_error();
    throw cl_pdf_kit_error(operation, static_cast<long>(error), static_cast<long>(detail));
}

HPDF_Page cl_hpdf_document::page() {
    if (pages_.empty()) add_page();
    return pages_[static_cast<std::size_t>(current_)];
}

int cl_hpdf_document::add_page() {
    const int held = static_cast<int>(pages_.size());
    // A limit of 0 means none. With a limit of 3 and 3 pages held, the fourth is refused and the
    // exception carries 3.
    if (page_limit_ > 0 && held >= page_limit_) throw cl_pdf_kit_page_refused(held);
    HPDF_Page p = HPDF_AddPage(pdf_);
    if (!p) {
        drop_error();
        throw cl_pdf_kit_page_refused(held);
    }
    HPDF_Page_SetWidth(p, static_cast<HPDF_REAL>(page_width_));
    HPDF_Page_SetHeight(p, static_cast<HPDF_REAL>(page_height_));
    pages_.push_back(p);
    // The height is read back from libharu, which stores it in single precision, so later
    // conversions use the value the page really has.
    heights_.push_back(HPDF_Page_GetHeight(p));
    current_ = static_cast<int>(pages_.size()) - 1;
    return current_ + 1;
}

bool cl_hpdf_document::select_page(int number) {
    if (number < 1 || number > page_count()) return false;
    // page_count() answers 1 even while pages_ is empty, so number 1 passes the check above; this
    // call makes that page before it is indexed.
    page();
    current_ = number - 1;
    return true;
}

HPDF_Page cl_hpdf_document::page_at(int number) {
    if (number < 1 || number > page_count()) return nullptr;
    page();
    return pages_[static_cast<std::size_t>(number - 1)];
}

static_assert(kit_page_side_min == HPDF_MIN_PAGE_SIZE && kit_page_side_max == HPDF_MAX_PAGE_SIZE);

bool cl_hpdf_document::set_page_size(double width, double height) {
    // Written as a negated conjunction so that NaN, which fails every comparison, is refused too.
    if (!(width >= kit_page_side_min && width <= kit_page_side_max && height >= kit_page_side_min &&
          height <= kit_page_side_max))
        return false;
    page_width_ = width;
    page_height_ = height;
    // The size is kept for pages added later; of the existing pages only the current one changes.
    if (!pages_.empty()) {
        HPDF_Page p = page();
        HPDF_Page_SetWidth(p, static_cast<HPDF_REAL>(width));
        HPDF_Page_SetHeight(p, static_cast<HPDF_REAL>(height));
        heights_[static_cast<std::size_t>(current_)] = HPDF_Page_GetHeight(p);
    }
    return true;
}

// Makes no page: before the first one exists it answers the height that page will be given.
double cl_hpdf_document::page_height() {
    return pages_.empty() ? page_height_ : heights_[static_cast<std::size_t>(current_)];
}

void cl_hpdf_document::fill_rect(double left, double top, double width, double height, const cl_kit_colour& colour) {
    if (!(width > 0 && height > 0)) return;
    HPDF_Page p = page();
    HPDF_Page_SetRGBFill(p, static_cast<HPDF_REAL>(colour.red), static_cast<HPDF_REAL>(colour.green),
                         static_cast<HPDF_REAL>(colour.blue));
    // PDF places a rectangle by its lower left corner: on a page 792 high, top 100 and height 50
    // give 642.
    HPDF_Page_Rectangle(p, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(page_height() - top - height),
                        static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
    HPDF_Page_Fill(p);
}

void cl_hpdf_document::fill_rects(const std::vector<cl_table_fill>& fills) {
    HPDF_Page p = page();
    const double height = page_height();
    // Points into fills at the last rectangle whose colour was set; null makes the first one
    // painted set its colour. Skipped rectangles leave it alone.
    const cl_kit_colour* current = nullptr;
    for (const cl_table_fill& f : fills) {
        if (!(f.width > 0 && f.height > 0)) continue;
        if (!current || f.colour.red != current->red || f.colour.green != current->green ||
            f.colour.blue != current->blue) {
            HPDF_Page_SetRGBFill(p, static_cast<HPDF_REAL>(f.colour.red), static_cast<HPDF_REAL>(f.colour.green),
                                 static_cast<HPDF_REAL>(f.colour.blue));
            current = &f.colour;
        }
        // Each rectangle its own path: overlapping edges are painted as before, one over the other.
        HPDF_Page_Rectangle(p, static_cast<HPDF_REAL>(f.left), static_cast<HPDF_REAL>(height - f.top - f.height),
                            static_cast<HPDF_REAL>(f.width), static_cast<HPDF_REAL>(f.height));
        HPDF_Page_Fill(p);
    }
}

void cl_hpdf_document::draw_pictures(const std::vector<cl_table_picture>& pictures) {
    HPDF_Page p = page();
    const double height = page_height();
    for (const cl_table_picture& picture : pictures) {
        const cl_hpdf_image* drawn = image(picture.image_id);
        if (!drawn || !(picture.width > 0 && picture.height > 0)) continue;
        const auto left = static_cast<HPDF_REAL>(picture.x);
        const auto bottom = static_cast<HPDF_REAL>(height - picture.top - picture.height);
        const auto width = static_cast<HPDF_REAL>(picture.width), tall = static_cast<HPDF_REAL>(picture.height);
        HPDF_Page_DrawImage(p, drawn->image, left, bottom, width, tall);
        if (!picture.framed) continue;
        // The frame is stroked after the picture and centred on its edge, so half of its width
        // lies over the picture.
        HPDF_Page_SetRGBStroke(p, 0.5f, 0.5f, 0.5f);
        HPDF_Page_SetLineWidth(p, 1);
        HPDF_Page_Rectangle(p, left, bottom, width, tall);
        HPDF_Page_Stroke(p);
    }
}

}  // namespace quillpress
