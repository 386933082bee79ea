/*
 * Stands in for a PDF library without making a PDF: a call is written as one line of text into a
 * shared recording and then, GetFirstWrappedLine aside, answered from the queue scripted for that
 * operation, or from a default when the queue is empty. The defaults rest on a little state:
 * counters of instances, pages, fonts and images, the tables' row counts and last drawn rows, and
 * the text size, which drives text measurement. The instance number is logged but selects nothing,
 * so one kit object's instances share that state. Answers must be queued before the call they are
 * meant for.
 */
#include "quillpress/pdf_kit/recording_kit.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "quillpress/pdf_kit/text_wrap.h"
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

void append_arg(std::string& out, int value) { out += std::to_string(value); }
void append_arg(std::string& out, std::size_t value) { out += std::to_string(value); }

// Without a precision, to_chars gives the shortest text that reads back as the same double,
// whatever the locale: 12.0 is logged as 12 and 0.5 as 0.5. Expected lines must therefore leave
// out a trailing .0. That text is at most 24 characters, so the buffer cannot run out.
void append_arg(std::string& out, double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Quotes and escapes the text so that a logged call stays on one line and a quote inside an
// argument cannot be taken for its end.
void append_arg(std::string& out, const std::string& text) {
    out += '"';
    // The unsigned type matters: as signed char, bytes from 0x80 up would be negative, pass the c
    // < 0x20 test and be escaped, whereas here UTF-8 text goes into the log as it is.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

}  // namespace

// Answers for one operation queue up in the order given and are used up one per take, so two
// answers of 5 and 7 serve two takes, after which the default returns.
void cl_kit_recording::answer(const std::string& operation, double value) { script_[operation].emplace_back(value); }

void cl_kit_recording::answer_text(const std::string& operation, const std::string& text) {
    script_[operation].emplace_back(text);
}

// Queues a failure in the same line as the answers, so a number followed by a failure lets the
// first take succeed and makes the second throw.
void cl_kit_recording::fail(const std::string& operation) { script_[operation].emplace_back(failure{}); }

std::vector<std::string> cl_kit_recording::calls_of(const std::string& operation) const {
    std::vector<std::string> found;
    // The opening bracket ends the name, so asking for GetWrappedText does not also find
    // GetWrappedTextHeight calls. Matches come back in call order.
    const std::string prefix = operation + "(";
    for (const auto& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    return found;
}

// Hands over the next scripted entry, or returns false and leaves out alone when there is none. A
// queue that has been used up stays in the map, hence the test for empty as well as for a missing
// key.
bool cl_kit_recording::take(const std::string& operation, scripted& out) {
    auto it = script_.find(operation);
    if (it == script_.end() || it->second.empty()) return false;
    out = std::move(it->second.front());
    it->second.pop_front();
    // The entry is already off the queue when this throws, so a scripted failure strikes once and
    // a retry gets the next entry or the default.
    if (std::holds_alternative<failure>(out)) throw cl_pdf_kit_error(operation, 1, 0);
    return true;
}

// Ownership is shared, so a caller that keeps its own pointer can still read the calls after the
// kit is gone.
cl_recording_kit::cl_recording_kit(std::shared_ptr<cl_kit_recording> recording) : recording_(std::move(recording)) {}

// Builds the line as name, bracket and arguments parted by commas, for example SelectPage(1, 2),
// or CreateLibrary() without arguments. The methods below log before they ask for an answer, so a
// call that is scripted to fail is recorded too.
template <class... Args>
void cl_recording_kit::log(const char* operation, const Args&... args) {
    std::string line = operation;
    line += '(';
    bool first = true;
    ((line += first ? "" : ", ", first = false, append_arg(line, args)), ...);
    line += ')';
    recording_->calls.push_back(std::move(line));
}

// Takes the next entry even when it is a text, which then counts as no number: the entry is spent
// and the caller uses its default.
std::optional<double> cl_recording_kit::scripted_number(const char* operation) {
    cl_kit_recording::scripted value;
    if (!recording_->take(operation, value)) return std::nullopt;
    if (auto* number = std::get_if<double>(&value)) return *number;
    return std::nullopt;
}

// Scripted numbers are held as doubles and the cast cuts off the fraction, so 2.9 is answered as
// 2.
int cl_recording_kit::answer_int(const char* operation, int fallback) {
    auto number = scripted_number(operation);
    return number ? static_cast<int>(*number) : fallback;
}

// Moves the counter just when no number is scripted. With no fonts added, a scripted
// AddTrueTypeFont answer of 7 leaves fonts_ at 0, so a later SelectFont of 7 answers 0 unless that
// is scripted as well.
int cl_recording_kit::answer_count(const char* operation, int& counter) {
    auto number = scripted_number(operation);
    return number ? static_cast<int>(*number) : ++counter;
}

double cl_recording_kit::answer_number(const char* operation, double fallback) {
    auto number = scripted_number(operation);
    return number ? *number : fallback;
}

// The mirror of scripted_number: a queued number is spent here and the fallback returned. Callers
// work out the fallback beforehand, whether or not it is needed.
std::string cl_recording_kit::answer_text(const char* operation, const std::string& fallback) {
    cl_kit_recording::scripted value;
    if (!recording_->take(operation, value)) return fallback;
    if (auto* text = std::get_if<std::string>(&value)) return *text;
    return fallback;
}

std::vector<std::string> cl_recording_kit::wrap(double width, const std::string& text) const {
    return wrap_text(text, width, measure());
}

// Half the text size per character, so 4 characters at size 10 measure 20. The size is captured by
// value, so a measure already handed out keeps its size through a later SetTextSize and does not
// depend on the kit's lifetime.
text_measure cl_recording_kit::measure() const {
    const double size = text_size_;
    return [size](std::string_view s) { return 0.5 * size * static_cast<double>(character_count(s)); };
}

int cl_recording_kit::CreateLibrary() {
    log("CreateLibrary");
    return answer_count("CreateLibrary", instances_);
}

int cl_recording_kit::ReleaseLibrary(int instance) {
    log("ReleaseLibrary", instance);
    return answer_int("ReleaseLibrary", 1);
}

int cl_recording_kit::SetOrigin(int instance, int origin) {
    log("SetOrigin", instance, origin);
    return answer_int("SetOrigin", 1);
}

int cl_recording_kit::SetPageDimensions(int instance, double width, double height) {
    log("SetPageDimensions", instance, width, height);
    return answer_int("SetPageDimensions", 1);
}

int cl_recording_kit::CompressFonts(int instance, int compress) {
    log("CompressFonts", instance, compress);
    return answer_int("CompressFonts", 1);
}

int cl_recording_kit::SetViewerPreferences(int instance, int option, int value) {
    log("SetViewerPreferences", instance, option, value);
    return answer_int("SetViewerPreferences", 1);
}

int cl_recording_kit::SetInformation(int instance, int key, const std::string& text) {
    log("SetInformation", instance, key, text);
    return answer_int("SetInformation", 1);
}

// With nothing scripted, just the producer key has a text. What SetInformation was given is
// logged, not stored, so it cannot be read back here.
std::string cl_recording_kit::GetInformation(int instance, int key) {
    log("GetInformation", instance, key);
    return answer_text("GetInformation", key == info_producer ? "recording kit" : "");
}

// Checks the page against the pages made so far, so the target page has to exist before this call
// for a default answer of 1.
int cl_recording_kit::SetOpenActionDestination(int instance, int page, double zoom) {
    log("SetOpenActionDestination", instance, page, zoom);
    return answer_int("SetOpenActionDestination", page >= 1 && page <= pages_ ? 1 : 0);
}

// Nothing is written to disk; the path shows up in the log alone.
int cl_recording_kit::SaveToFile(int instance, const std::string& path) {
    log("SaveToFile", instance, path);
    return answer_int("SaveToFile", 1);
}

int cl_recording_kit::NewPage(int instance) {
    log("NewPage", instance);
    // Counting comes before the answer, so a call scripted to fail has also added its page.
    ++pages_;  // a scripted answer changes the number answered, not the pages made
    return answer_int("NewPage", pages_);
}

int cl_recording_kit::PageCount(int instance) {
    log("PageCount", instance);
    return answer_int("PageCount", pages_);
}

// Answers by range alone and keeps no current page: after two NewPage calls, 1 and 2 give 1 while
// 0 and 3 give 0.
int cl_recording_kit::SelectPage(int instance, int page) {
    log("SelectPage", instance, page);
    return answer_int("SelectPage", page >= 1 && page <= pages_ ? 1 : 0);
}

int cl_recording_kit::AddTrueTypeFont(int instance, const std::string& font_name, int embed) {
    log("AddTrueTypeFont", instance, font_name, embed);
    return answer_count("AddTrueTypeFont", fonts_);
}

// Shares fonts_ with AddTrueTypeFont, so ids form one series across both: a plain font with id 1
// is followed by a subsetted one with id 2.
int cl_recording_kit::AddTrueTypeSubsettedFont(int instance, const std::string& font_name,
                                                const std::string& subset, int options) {
    log("AddTrueTypeSubsettedFont", instance, font_name, subset, options);
    return answer_count("AddTrueTypeSubsettedFont", fonts_);
}

// Accepts ids from 1 to the number of fonts counted. The choice is not stored and does not affect
// measured widths, which depend on the text size.
int cl_recording_kit::SelectFont(int instance, int font_id) {
    log("SelectFont", instance, font_id);
    return answer_int("SelectFont", font_id > 0 && font_id <= fonts_ ? 1 : 0);
}

// Unlike SelectFont, this and the other three HTML font setters do not check font_id against
// fonts_; the default answer is 1 for any id.
int cl_recording_kit::SetHTMLNormalFont(int instance, const std::string& family, int font_id) {
    log("SetHTMLNormalFont", instance, family, font_id);
    return answer_int("SetHTMLNormalFont", 1);
}

int cl_recording_kit::SetHTMLBoldFont(int instance, const std::string& family, int font_id) {
    log("SetHTMLBoldFont", instance, family, font_id);
    return answer_int("SetHTMLBoldFont", 1);
}

int cl_recording_kit::SetHTMLItalicFont(int instance, const std::string& family, int font_id) {
    log("SetHTMLItalicFont", instance, family, font_id);
    return answer_int("SetHTMLItalicFont", 1);
}

int cl_recording_kit::SetHTMLBoldItalicFont(int instance, const std::string& family, int font_id) {
    log("SetHTMLBoldItalicFont", instance, family, font_id);
    return answer_int("SetHTMLBoldItalicFont", 1);
}

int cl_recording_kit::SetTextSize(int instance, double size) {
    log("SetTextSize", instance, size);
    // Set before the answer is taken, so measuring uses the new size even when the script answers
    // 0 or throws.
    text_size_ = size;
    return answer_int("SetTextSize", 1);
}

int cl_recording_kit::SetTextColor(int instance, double red, double green, double blue) {
    log("SetTextColor", instance, red, green, blue);
    return answer_int("SetTextColor", 1);
}

int cl_recording_kit::SetTextAlign(int instance, int alignment) {
    log("SetTextAlign", instance, alignment);
    return answer_int("SetTextAlign", 1);
}

int cl_recording_kit::SetTextUnderline(int instance, int underline) {
    log("SetTextUnderline", instance, underline);
    return answer_int("SetTextUnderline", 1);
}

int cl_recording_kit::DrawText(int instance, double x, double y, const std::string& text) {
    log("DrawText", instance, x, y, text);
    return answer_int("DrawText", 1);
}

// Answers how many wrapped lines the box takes, counting a line as high as the text size: 5 lines
// at size 12 in a height of 30 give floor(2.5), so 2.
int cl_recording_kit::DrawTextBox(int instance, double x, double y, double width, double height,
                                  const std::string& text, int options) {
    log("DrawTextBox", instance, x, y, width, height, text, options);
    int lines = static_cast<int>(wrap(width, text).size());
    // The small addition makes up for rounding in the division: 0.3 / 0.1 comes out just under 3
    // and would lose a line. A size of zero or less skips the division and lets all lines fit.
    int fit = text_size_ > 0 ? static_cast<int>(std::floor(height / text_size_ + 1e-9)) : lines;
    // With options 0 a box too low for a line still takes one; with other options it may take
    // none, and a negative height is raised to 0 below.
    if (options == 0 && fit < 1) fit = 1;
    return answer_int("DrawTextBox", std::max(0, std::min(lines, fit)));
}

// Uses the same formula as measure(), and the two must change together, or widths reported here
// would disagree with where the wrapping methods break lines.
double cl_recording_kit::GetTextWidth(int instance, const std::string& text) {
    log("GetTextWidth", instance, text);
    return answer_number("GetTextWidth", 0.5 * text_size_ * static_cast<double>(character_count(text)));
}

double cl_recording_kit::GetTextHeight(int instance) {
    log("GetTextHeight", instance);
    return answer_number("GetTextHeight", text_size_);
}

// A fixed share of the size stands for the ascent: size 10 gives 8.
double cl_recording_kit::GetTextAscent(int instance) {
    log("GetTextAscent", instance);
    return answer_number("GetTextAscent", 0.8 * text_size_);
}

std::string cl_recording_kit::GetWrappedText(int instance, double width, const std::string& separator,
                                             const std::string& text) {
    log("GetWrappedText", instance, width, separator, text);
    return answer_text("GetWrappedText", join_lines(wrap(width, text), separator));
}

// One text size per line, the same line height as in DrawTextBox, so a box of exactly this height
// takes the whole text: 3 lines at size 12 give 36, and 36 / 12 is 3 again.
double cl_recording_kit::GetWrappedTextHeight(int instance, double width, const std::string& text) {
    log("GetWrappedTextHeight", instance, width, text);
    return answer_number("GetWrappedTextHeight", text_size_ * static_cast<double>(wrap(width, text).size()));
}

int cl_recording_kit::GetWrappedTextLineCount(int instance, double width, const std::string& text) {
    log("GetWrappedTextLineCount", instance, width, text);
    return answer_int("GetWrappedTextLineCount", static_cast<int>(wrap(width, text).size()));
}

// Reports the width of the widest line after wrapping, not the width offered. The wrapper delivers
// it through the pointer, and the lines it returns are not needed.
double cl_recording_kit::GetWrappedTextWidth(int instance, double width, const std::string& text) {
    log("GetWrappedTextWidth", instance, width, text);
    double widest = 0;
    wrap_text_views(text, width, measure(), &widest);
    return answer_number("GetWrappedTextWidth", widest);
}

// Goes straight to the wrapper without asking the script, so an answer or failure queued under
// this name stays in the queue and has no effect.
cl_wrapped_line cl_recording_kit::GetFirstWrappedLine(int instance, double width, const std::string& text,
                                                      std::size_t from) {
    log("GetFirstWrappedLine", instance, width, text, from);
    return first_wrapped_line(text, from, width, measure());
}

// The file is not opened, so a path that does not exist gets an id as well.
int cl_recording_kit::AddImageFromFile(int instance, const std::string& path, int options) {
    log("AddImageFromFile", instance, path, options);
    return answer_count("AddImageFromFile", images_);
}

int cl_recording_kit::SelectImage(int instance, int image_id) {
    log("SelectImage", instance, image_id);
    return answer_int("SelectImage", image_id > 0 && image_id <= images_ ? 1 : 0);
}

// No image data is held, so width and height are 0 whichever image was selected; a caller that
// divides by them or keeps proportions needs both scripted.
int cl_recording_kit::ImageWidth(int instance) {
    log("ImageWidth", instance);
    return answer_int("ImageWidth", 0);
}

int cl_recording_kit::ImageHeight(int instance) {
    log("ImageHeight", instance);
    return answer_int("ImageHeight", 0);
}

int cl_recording_kit::DrawImage(int instance, double x, double y, double width, double height) {
    log("DrawImage", instance, x, y, width, height);
    return answer_int("DrawImage", 1);
}

int cl_recording_kit::SetLineColor(int instance, double red, double green, double blue) {
    log("SetLineColor", instance, red, green, blue);
    return answer_int("SetLineColor", 1);
}

int cl_recording_kit::DrawBox(int instance, double x, double y, double width, double height, int options) {
    log("DrawBox", instance, x, y, width, height, options);
    return answer_int("DrawBox", 1);
}

int cl_recording_kit::AddU3DAnnotationFromFile(int instance, double x, double y, double width, double height,
                                               const std::string& path, int options) {
    log("AddU3DAnnotationFromFile", instance, x, y, width, height, path, options);
    return answer_int("AddU3DAnnotationFromFile", 1);
}

int cl_recording_kit::AddLinkToWeb(int instance, double x, double y, double width, double height,
                                   const std::string& link, int options) {
    log("AddLinkToWeb", instance, x, y, width, height, link, options);
    return answer_int("AddLinkToWeb", 1);
}

// Handles are positions in table_rows_ counted from 1, so the first table is 1. A row or column
// count below 1 answers -1 and stores nothing.
int cl_recording_kit::CreateTable(int instance, int rows, int columns) {
    log("CreateTable", instance, rows, columns);
    int fallback = -1;
    if (rows > 0 && columns > 0) {
        table_rows_.push_back(rows);
        fallback = static_cast<int>(table_rows_.size());
    }
    // The table is stored before the script is asked, so a scripted handle changes the number
    // answered but not the one under which the rows are tracked.
    return answer_int("CreateTable", fallback);
}

int cl_recording_kit::SetTableColumnWidth(int instance, int table, int first_column, int last_column,
                                          double width) {
    log("SetTableColumnWidth", instance, table, first_column, last_column, width);
    return answer_int("SetTableColumnWidth", 1);
}

int cl_recording_kit::SetTableBorderWidth(int instance, int table, int border, double width) {
    log("SetTableBorderWidth", instance, table, border, width);
    return answer_int("SetTableBorderWidth", 1);
}

int cl_recording_kit::SetTableBorderColor(int instance, int table, int border, double red, double green,
                                          double blue) {
    log("SetTableBorderColor", instance, table, border, red, green, blue);
    return answer_int("SetTableBorderColor", 1);
}

int cl_recording_kit::SetTableCellPadding(int instance, int table, double padding) {
    log("SetTableCellPadding", instance, table, padding);
    return answer_int("SetTableCellPadding", 1);
}

int cl_recording_kit::SetTableCellContent(int instance, int table, int row, int column, const std::string& html) {
    log("SetTableCellContent", instance, table, row, column, html);
    return answer_int("SetTableCellContent", 1);
}

// Checks the image id as SelectImage does, while table, row and column are logged unchecked.
int cl_recording_kit::SetTableCellImage(int instance, int table, int row, int column, std::size_t at, int image_id,
                                        double width, double height, int options) {
    log("SetTableCellImage", instance, table, row, column, at, image_id, width, height, options);
    return answer_int("SetTableCellImage", image_id > 0 && image_id <= images_ ? 1 : 0);
}

int cl_recording_kit::SetTableCellAlignment(int instance, int table, int first_row, int first_column,
                                            int last_row, int last_column, int alignment) {
    log("SetTableCellAlignment", instance, table, first_row, first_column, last_row, last_column, alignment);
    return answer_int("SetTableCellAlignment", 1);
}

int cl_recording_kit::SetTableCellTextSize(int instance, int table, int first_row, int first_column, int last_row,
                                           int last_column, double size) {
    log("SetTableCellTextSize", instance, table, first_row, first_column, last_row, last_column, size);
    return answer_int("SetTableCellTextSize", 1);
}

int cl_recording_kit::SetTableCellTextColor(int instance, int table, int first_row, int first_column,
                                            int last_row, int last_column, double red, double green,
                                            double blue) {
    log("SetTableCellTextColor", instance, table, first_row, first_column, last_row, last_column, red, green,
        blue);
    return answer_int("SetTableCellTextColor", 1);
}

int cl_recording_kit::SetTableCellBackgroundColor(int instance, int table, int first_row, int first_column,
                                                  int last_row, int last_column, double red, double green,
                                                  double blue) {
    log("SetTableCellBackgroundColor", instance, table, first_row, first_column, last_row, last_column, red,
        green, blue);
    return answer_int("SetTableCellBackgroundColor", 1);
}

// Remembers the furthest row drawn for GetTableLastDrawnRow. For a table of 10 rows, drawing 1 to
// 4 records 4, then 5 to 0 records 10, since a last_row of 0 means through to the end; drawing 1
// to 2 again leaves 10.
double cl_recording_kit::DrawTableRows(int instance, int table, double x, double y, double height, int first_row,
                                       int last_row) {
    log("DrawTableRows", instance, table, x, y, height, first_row, last_row);
    // The range check guards the index table - 1; an unknown handle is logged and answered but not
    // tracked.
    if (table >= 1 && table <= static_cast<int>(table_rows_.size()))
        last_drawn_row_[table] =
            std::max(last_drawn_row_[table], last_row == 0 ? table_rows_[table - 1] : last_row);
    return answer_number("DrawTableRows", 0);
}

double cl_recording_kit::GetTableRowHeight(int instance, int table, int row) {
    log("GetTableRowHeight", instance, table, row);
    return answer_number("GetTableRowHeight", 0);
}

// Logged once but answered by four takes, in the order left, top, width, height. Queuing 10, 20
// and 300 gives a box with those three values and a height of 0, and a failure queued among them
// throws at its turn.
cl_kit_box cl_recording_kit::GetTableDrawnBox(int instance, int table) {
    log("GetTableDrawnBox", instance, table);
    cl_kit_box box;
    for (double* part : {&box.left, &box.top, &box.width, &box.height}) *part = answer_number("GetTableDrawnBox", 0);
    return box;
}

int cl_recording_kit::SetTableRowBreakHeight(int instance, int table, double height) {
    log("SetTableRowBreakHeight", instance, table, height);
    return answer_int("SetTableRowBreakHeight", 1);
}

int cl_recording_kit::GetTableLastDrawnRow(int instance, int table) {
    log("GetTableLastDrawnRow", instance, table);
    // Looks up with find so that asking adds no entry; a table not drawn yet, or an unknown
    // handle, answers 0.
    auto it = last_drawn_row_.find(table);
    return answer_int("GetTableLastDrawnRow", it == last_drawn_row_.end() ? 0 : it->second);
}

double cl_recording_kit::GetTableCellDblProperty(int instance, int table, int row, int column, int property) {
    log("GetTableCellDblProperty", instance, table, row, column, property);
    return answer_number("GetTableCellDblProperty", 0);
}

}  // namespace quillpress
