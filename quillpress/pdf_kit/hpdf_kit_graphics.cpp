// The libharu kit: pictures, lines and boxes, web links and 3-D annotations.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/folders/regular_file.h"
#include "quillpress/pdf_kit/hpdf_kit_class.h"
#include "quillpress/pdf_kit/kit_paths.h"

namespace quillpress {
namespace {

// A kit box (top-left corner in kit coordinates) as a PDF rectangle.
HPDF_Rect pdf_rect(cl_hpdf_document& d, double x, double y, double width, double height) {
    // PDF measures upwards from the foot of the page, so the top edge is the page height less the
    // distance down from the top. On a page 842 high, a box 100 down and 50 high gets top 742 and
    // bottom 692.
    const double top = d.page_height() - d.top_down(y);
    HPDF_Rect rect;
    rect.left = static_cast<HPDF_REAL>(x);
    rect.right = static_cast<HPDF_REAL>(x + width);
    rect.top = static_cast<HPDF_REAL>(top);
    rect.bottom = static_cast<HPDF_REAL>(top - height);
    return rect;
}

}  // namespace

int cl_hpdf_kit::AddImageFromFile(int instance, const std::string& path, int options) {
    return run(instance, "AddImageFromFile", [&](cl_hpdf_document& d) { return d.add_image(kit_path(path)); });
}

int cl_hpdf_kit::SelectImage(int instance, int image_id) {
    return run(instance, "SelectImage", [&](cl_hpdf_document& d) {
        // No such picture leaves none selected, not the one before, to be drawn by mistake.
        d.selected_image = d.image(image_id) ? image_id : 0;
        return d.selected_image > 0 ? 1 : 0;
    });
}

int cl_hpdf_kit::ImageWidth(int instance) {
    return run(instance, "ImageWidth", [&](cl_hpdf_document& d) {
        const auto* image = d.image(d.selected_image);
        // Zero also stands for no selected picture, so a caller that scales by the size must test
        // it before dividing.
        return image ? image->width : 0;
    });
}

int cl_hpdf_kit::ImageHeight(int instance) {
    return run(instance, "ImageHeight", [&](cl_hpdf_document& d) {
        const auto* image = d.image(d.selected_image);
        return image ? image->height : 0;
    });
}

int cl_hpdf_kit::DrawImage(int instance, double x, double y, double width, double height) {
    return run(instance, "DrawImage", [&](cl_hpdf_document& d) {
        const auto* image = d.image(d.selected_image);
        // The sizes are tested in the negated form so that NaN is refused too: no comparison with
        // NaN is true.
        if (!image || !(width > 0 && height > 0)) return 0;
        const HPDF_Rect rect = pdf_rect(d, x, y, width, height);
        // libharu places a picture by its lower left corner, hence the bottom edge here. Width and
        // height are passed as given, so the picture is stretched to the box and its proportions
        // are not kept.
        HPDF_Page_DrawImage(d.page(), image->image, rect.left, rect.bottom, static_cast<HPDF_REAL>(width),
                            static_cast<HPDF_REAL>(height));
        return 1;
    });
}

int cl_hpdf_kit::SetLineColor(int instance, double red, double green, double blue) {
    return run(instance, "SetLineColor", [&](cl_hpdf_document& d) {
        // The colour is only stored here. DrawBox puts it on the page, so a change affects later
        // boxes and leaves those already drawn alone.
        d.line_colour = {colour_part(red), colour_part(green), colour_part(blue)};
        return 1;
    });
}

int cl_hpdf_kit::DrawBox(int instance, double x, double y, double width, double height, int options) {
    return run(instance, "DrawBox", [&](cl_hpdf_document& d) {
        const HPDF_Rect rect = pdf_rect(d, x, y, width, height);
        HPDF_Page page = d.page();
        // Colour and width are set again for each box, because underlined text sets its own stroke
        // colour and line width on the same page. Without this, a box after an underlined text
        // would take over that text's colour and line.
        HPDF_Page_SetRGBStroke(page, static_cast<HPDF_REAL>(d.line_colour.red),
                               static_cast<HPDF_REAL>(d.line_colour.green), static_cast<HPDF_REAL>(d.line_colour.blue));
        HPDF_Page_SetLineWidth(page, 1);
        // This only adds the outline to the path; the stroke below paints it, and the inside stays
        // unfilled. The line is centred on the edge, so half a unit of it falls outside the box.
        HPDF_Page_Rectangle(page, rect.left, rect.bottom, static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
        HPDF_Page_Stroke(page);
        return 1;
    });
}

int cl_hpdf_kit::AddU3DAnnotationFromFile(int instance, double x, double y, double width, double height,
                                          const std::string& path, int options) {
    return run(instance, "AddU3DAnnotationFromFile", [&](cl_hpdf_document& d) {
        // libharu frees twice when the file is no U3D stream: only a file that begins so goes to it.
        const std::string file = kit_path(path);
        zln::platform::regular_file_stream in(file);
        char magic[3] = {};
        // A file of fewer than three bytes fails the read and is refused before any comparison.
        // The view gets its length explicitly because the array has no closing zero.
        if (!in.read(magic, sizeof magic) || std::string_view(magic, sizeof magic) != "U3D") return 0;
        HPDF_Page page = d.page();
        HPDF_U3D model = HPDF_LoadU3DFromFile(d.pdf(), file.c_str());
        if (!model || d.drop_error()) return 0;
        HPDF_Annotation annotation = HPDF_Page_Create3DAnnot(page, pdf_rect(d, x, y, width, height), model);
        if (!annotation || d.drop_error()) return 0;
        return 1;
    });
}

int cl_hpdf_kit::AddLinkToWeb(int instance, double x, double y, double width, double height, const std::string& link,
                              int options) {
    return run(instance, "AddLinkToWeb", [&](cl_hpdf_document& d) {
        // The text is cut at its first zero byte, where c_str() would end it for libharu anyway.
        // Cutting before the test for emptiness means that a link which begins with a zero byte is
        // refused instead of becoming an annotation without a target. With no zero byte, find
        // gives npos and the whole link is kept.
        const std::string target = link.substr(0, link.find('\0'));
        if (target.empty()) return 0;
        HPDF_Annotation annotation =
            HPDF_Page_CreateURILinkAnnot(d.page(), pdf_rect(d, x, y, width, height), target.c_str());
        if (!annotation) return 0;
        HPDF_LinkAnnot_SetBorderStyle(annotation, 0, 0, 0);  // the link lies over text: no frame
        return 1;
    });
}

}  // namespace quillpress
