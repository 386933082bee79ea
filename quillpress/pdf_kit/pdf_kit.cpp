/*
 * Builds the kit's error messages, cuts texts to the kit's length limits and chooses the kit that
 * callers get: one from the installed factory if there is one, otherwise the PDF library's.
 */
#include "quillpress/pdf_kit/pdf_kit.h"

#include "quillpress/pdf_kit/hpdf_kit.h"
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {

cl_pdf_kit_error::cl_pdf_kit_error(const std::string& operation, long code, long detail)
    : std::runtime_error("PDF kit error in " + operation + ": code " + std::to_string(code) + ", detail " +
                         std::to_string(detail)),
      operation_(operation),
      code_(code),
      detail_(detail) {}

cl_pdf_kit_page_refused::cl_pdf_kit_page_refused(int pages_held)
    : cl_pdf_kit_error("NewPage", 0, pages_held), pages_held_(pages_held) {}

std::string to_kit_wide_string(const std::string& text, std::size_t limit) {
    // The limit counts characters but the test counts bytes; a character takes at least one byte,
    // so a text that passes cannot be too long.
    return text.size() > limit ? std::string(utf8_prefix(text, limit)) : text;
}

namespace {

pdf_kit_factory& installed_factory() {
    static pdf_kit_factory factory;
    return factory;
}

}  // namespace

std::unique_ptr<cl_pdf_kit> load_quick_pdf_library() {
    if (installed_factory()) return installed_factory()();
    return make_hpdf_kit();
}

void set_pdf_kit_factory(pdf_kit_factory factory) { installed_factory() = std::move(factory); }

}  // namespace quillpress
