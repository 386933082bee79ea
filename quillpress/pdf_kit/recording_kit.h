// A kit for tests: logs every call with its arguments, one line each ("SetTextSize(1, 12)"), and
// answers from a script. Without a scripted answer it answers as a simple document would: pages, font,
// image and table ids are counted; a character is half the text size wide and a line is the text size
// high (0.8 of it above the baseline), wrapped by the kit's wrap engine; a table's drawn box is scripted
// as four numbers (left, top, width, height), else all 0.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quillpress/pdf_kit/pdf_kit.h"

namespace quillpress {

// The log and the script; shared, so that a test keeps it after the converter released its kit.
class cl_kit_recording {
public:
    std::vector<std::string> calls;

    // The next call of the operation answers this value (numbers for number results, texts for text
    // results); answers queue in order.
    void answer(const std::string& operation, double value);
    void answer_text(const std::string& operation, const std::string& text);
    // The next call of the operation raises cl_pdf_kit_error after it is logged.
    void fail(const std::string& operation);

    // The logged calls of one operation, in order.
    std::vector<std::string> calls_of(const std::string& operation) const;

    struct failure {};
    using scripted = std::variant<double, std::string, failure>;
    // The next scripted answer of the operation, if any; raises when it is a failure.
    bool take(const std::string& operation, scripted& out);

private:
    std::map<std::string, std::deque<scripted>> script_;
};

class cl_recording_kit : public cl_pdf_kit {
public:
    explicit cl_recording_kit(std::shared_ptr<cl_kit_recording> recording = std::make_shared<cl_kit_recording>());
    cl_kit_recording& recording() { return *recording_; }

    int CreateLibrary() override;
    int ReleaseLibrary(int instance) override;
    int SetOrigin(int instance, int origin) override;
    int SetPageDimensions(int instance, double width, double height) override;
    int CompressFonts(int instance, int compress) override;
    int SetViewerPreferences(int instance, int option, int value) override;
    int SetInformation(int instance, int key, const std::string& text) override;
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
    template <class... Args>
    void log(const char* operation, const Args&... args);
    std::optional<double> scripted_number(const char* operation);
    int answer_int(const char* operation, int fallback);
    int answer_count(const char* operation, int& counter);  // the counter grows only when not scripted
    double answer_number(const char* operation, double fallback);
    std::string answer_text(const char* operation, const std::string& fallback);
    std::vector<std::string> wrap(double width, const std::string& text) const;
    text_measure measure() const;  // half the text size a character

    std::shared_ptr<cl_kit_recording> recording_;
    int instances_ = 0;
    int pages_ = 1;
    int fonts_ = 0;
    int images_ = 0;
    double text_size_ = 12;
    std::vector<int> table_rows_;       // rows of each table, by id - 1
    std::map<int, int> last_drawn_row_;  // by table id
};

}  // namespace quillpress
