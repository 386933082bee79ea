// The libharu kit's class, shared by its implementation files.
#pragma once

#include <map>
#include <memory>

#include "quillpress/pdf_kit/hpdf_document.h"
#include "quillpress/pdf_kit/pdf_kit.h"

namespace quillpress {

// Maps integer instance ids to libharu documents and offers the kit's operations on them, from
// document setup and pages to fonts, text, images and tables. The object owns the documents; a
// caller holds only the id that CreateLibrary returned and passes it to later calls. The common
// path is run: it looks the document up through find, hands it to a lambda and raises what libharu
// recorded before the result leaves. The last document used is remembered between calls, and
// ReleaseLibrary has to keep that memory in step.
class cl_hpdf_kit : public cl_pdf_kit {
public:
    // The limit is handed to each document as CreateLibrary makes it, so it counts per document
    // and not over the whole kit.
    explicit cl_hpdf_kit(int page_limit = 0) : page_limit_(page_limit) {}

    // Must come first: the other calls take the id returned here.
    int CreateLibrary() override;
    // Does not go through run, since the document is gone afterwards and could not be asked for
    // errors. An unknown or already released id gives 0 instead of an exception.
    int ReleaseLibrary(int instance) override;
    int SetOrigin(int instance, int origin) override;
    int SetPageDimensions(int instance, double width, double height) override;
    int CompressFonts(int instance, int compress) override;
    int SetViewerPreferences(int instance, int option, int value) override;
    // An unknown key or an unsupported version text gives 0 and leaves the stored information as
    // it was.
    int SetInformation(int instance, int key, const std::string& text) override;
    // Answers from the texts the document object keeps, not from libharu, so a date comes back as
    // the text passed in. A key with no text gives an empty string.
    std::string GetInformation(int instance, int key) override;
    int SetOpenActionDestination(int instance, int page, double zoom) override;
    int SaveToFile(int instance, const std::string& path) override;
    int NewPage(int instance) override;
    int PageCount(int instance) override;
    int SelectPage(int instance, int page) override;
    int AddTrueTypeFont(int instance, const std::string& font_name, int embed) override;
    int AddTrueTypeSubsettedFont(int instance, const std::string& font_name, const std::string& subset,
                                 int options) override;
    int SelectFont(int instance, int font_id) override;
    int SetHTMLNormalFont(int instance, const std::string& family, int font_id) override;
    int SetHTMLBoldFont(int instance, const std::string& family, int font_id) override;
    int SetHTMLItalicFont(int instance, const std::string& family, int font_id) override;
    int SetHTMLBoldItalicFont(int instance, const std::string& family, int font_id) override;
    int SetTextSize(int instance, double size) override;
    int SetTextColor(int instance, double red, double green, double blue) override;
    int SetTextAlign(int instance, int alignment) override;
    int SetTextUnderline(int instance, int underline) override;
    int DrawText(int instance, double x, double y, const std::string& text) override;
    int DrawTextBox(int instance, double x, double y, double width, double height, const std::string& text,
                    int options) override;
    double GetTextWidth(int instance, const std::string& text) override;
    double GetTextHeight(int instance) override;
    double GetTextAscent(int instance) override;
    std::string GetWrappedText(int instance, double width, const std::string& separator,
                               const std::string& text) override;
    double GetWrappedTextHeight(int instance, double width, const std::string& text) override;
    int GetWrappedTextLineCount(int instance, double width, const std::string& text) override;
    double GetWrappedTextWidth(int instance, double width, const std::string& text) override;
    cl_wrapped_line GetFirstWrappedLine(int instance, double width, const std::string& text,
                                        std::size_t from) override;
    int AddImageFromFile(int instance, const std::string& path, int options) override;
    int SelectImage(int instance, int image_id) override;
    int ImageWidth(int instance) override;
    int ImageHeight(int instance) override;
    int DrawImage(int instance, double x, double y, double width, double height) override;
    int SetLineColor(int instance, double red, double green, double blue) override;
    int DrawBox(int instance, double x, double y, double width, double height, int options) override;
    int AddU3DAnnotationFromFile(int instance, double x, double y, double width, double height,
                                 const std::string& path, int options) override;
    int AddLinkToWeb(int instance, double x, double y, double width, double height, const std::string& link,
                     int options) override;
    int CreateTable(int instance, int rows, int columns) override;
    int SetTableColumnWidth(int instance, int table, int first_column, int last_column, double width) override;
    int SetTableBorderWidth(int instance, int table, int border, double width) override;
    int SetTableBorderColor(int instance, int table, int border, double red, double green, double blue) override;
    int SetTableCellPadding(int instance, int table, double padding) override;
    int SetTableCellContent(int instance, int table, int row, int column, const std::string& html) override;
    int SetTableCellImage(int instance, int table, int row, int column, std::size_t at, int image_id, double width,
                          double height, int options) override;
    int SetTableCellAlignment(int instance, int table, int first_row, int first_column, int last_row,
                              int last_column, int alignment) override;
    int SetTableCellTextSize(int instance, int table, int first_row, int first_column, int last_row,
                             int last_column, double size) override;
    int SetTableCellTextColor(int instance, int table, int first_row, int first_column, int last_row,
                              int last_column, double red, double green, double blue) override;
    int SetTableCellBackgroundColor(int instance, int table, int first_row, int first_column, int last_row,
                                    int last_column, double red, double green, double blue) override;
    double DrawTableRows(int instance, int table, double x, double y, double height, int first_row,
                         int last_row) override;
    int SetTableRowBreakHeight(int instance, int table, double height) override;
    int GetTableLastDrawnRow(int instance, int table) override;
    double GetTableRowHeight(int instance, int table, int row) override;
    cl_kit_box GetTableDrawnBox(int instance, int table) override;
    double GetTableCellDblProperty(int instance, int table, int row, int column, int property) override;


private:
    // Runs one operation on the instance's document; an error libharu reported meanwhile is raised.
    template <class Fn>
    auto run(int instance, const char* operation, Fn fn) {
        // Throws before fn runs if the id is unknown. The reference holds only while the instance
        // exists, so fn must not release it.
        cl_hpdf_document& document = find(instance, operation);
        // The lambda decides the return type, such as int or std::string. Its return statements
        // must agree on one type, which is why a bool is turned into 1 or 0.
        auto result = fn(document);
        // Checked after fn, so a raised error replaces the result. An operation that wants to
        // answer 0 for a libharu failure has to clear it with drop_error first, as SaveToFile does
        // for its temporary file.
        document.raise_error(operation);
        return result;
    }
    cl_hpdf_document& find(int instance, const char* operation);
    cl_kit_table* table(cl_hpdf_document& document, int id);
    int set_html_font(int instance, const char* operation, int style, int font_id);

    // The unique_ptr keeps a document at one address while the map changes, which the remembered
    // pointer relies on.
    std::map<int, std::unique_ptr<cl_hpdf_document>> documents_;
    int last_instance_ = 0;
    // Does not own the document. It is null until the first lookup and again once that document is
    // released; find tests it along with last_instance_, so an old id left there matches nothing.
    cl_hpdf_document* last_document_ = nullptr;
    // Counts up from 1 and is not turned back by a release, so a released id does not come to mean
    // a later document.
    int next_instance_ = 1;
    int page_limit_ = 0;
};

}  // namespace quillpress
