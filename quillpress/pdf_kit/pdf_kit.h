// The converter's PDF kit: one operation per kit call. Every operation takes the instance id from
// CreateLibrary first. Texts are UTF-8; lengths are PDF points; colours are red,
// green, blue from 0 to 1; text alignment 0 left, 1 centre, 2 right.
//
// Coordinates: with SetOrigin(1) the origin is the top-left corner of the page and y grows downwards;
// with origin 0 (the start value) it is the bottom-left corner and y grows upwards. A box (x, y, width,
// height) is always given by its top-left corner. A text drawn with DrawText stands on its baseline at y.
//
// Failures the callers test are answered by value (a font id of -1, SelectPage 0, SaveToFile not 1);
// an error reported by the PDF library during a call is raised after the call as cl_pdf_kit_error.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "quillpress/pdf_kit/text_wrap.h"

namespace quillpress {

class cl_pdf_kit_error : public std::runtime_error {
public:
    cl_pdf_kit_error(const std::string& operation, long code, long detail);
    const std::string& operation() const { return operation_; }
    long code() const { return code_; }
    long detail() const { return detail_; }

private:
    std::string operation_;
    long code_;
    long detail_;
};

// A page the kit cannot add to the document (it holds as many as it can): pages_held is the count it
// holds.
class cl_pdf_kit_page_refused : public cl_pdf_kit_error {
public:
    explicit cl_pdf_kit_page_refused(int pages_held);
    int pages_held() const { return pages_held_; }

private:
    int pages_held_;
};

// File names, font names and subset character lists reach the kit cut to this many characters (not
// bytes: a UTF-8 sequence is never split).
inline constexpr std::size_t kit_name_limit = 255;
// Other texts are handed over whole up to the kit's text limit.
inline constexpr std::size_t kit_text_limit = 65535;

// The sides a PDF page may have, in points: SetPageDimensions takes no other.
inline constexpr double kit_page_side_min = 3, kit_page_side_max = 14400;

std::string to_kit_wide_string(const std::string& text, std::size_t limit = kit_name_limit);

// Information keys of SetInformation and GetInformation.
enum kit_information_key : int {
    info_pdf_version = 0,  // "1.2" .. "1.7"
    info_author = 1,
    info_title = 2,
    info_subject = 3,
    info_keywords = 4,
    info_creator = 5,
    info_producer = 6,  // read before anything is set: the kit's own producer text
    info_creation_date = 7,
    info_modification_date = 8,
};

// Viewer preference options of SetViewerPreferences (value 1 sets, 0 clears).
enum kit_viewer_option : int {
    viewer_hide_toolbar = 1,
    viewer_hide_menubar = 2,
    viewer_hide_window_ui = 3,
    viewer_fit_window = 4,
};

// Cell geometry of GetTableCellDblProperty, as last drawn by DrawTableRows (top-left corner, in the
// coordinates of the current origin).
enum kit_table_cell_property : int {
    cell_left = 101,
    cell_top = 102,
    cell_width = 103,
    cell_height = 104,
};

// A box on the page: its top-left corner and its size.
struct cl_kit_box {
    double left = 0, top = 0, width = 0, height = 0;
};

class cl_pdf_kit {
public:
    virtual ~cl_pdf_kit() = default;

    // Binding: an instance is one PDF document being built; ids are above 0.
    virtual int CreateLibrary() = 0;
    virtual int ReleaseLibrary(int instance) = 0;

    // Document and pages. A new document has one page, 612 by 792, selected. Pages are numbered from 1.
    virtual int SetOrigin(int instance, int origin) = 0;
    virtual int SetPageDimensions(int instance, double width, double height) = 0;  // this page and later ones
    virtual int CompressFonts(int instance, int compress) = 0;
    virtual int SetViewerPreferences(int instance, int option, int value) = 0;
    virtual int SetInformation(int instance, int key, const std::string& text) = 0;
    virtual std::string GetInformation(int instance, int key) = 0;
    virtual int SetOpenActionDestination(int instance, int page, double zoom) = 0;  // zoom <= 0: whole page
    virtual int SaveToFile(int instance, const std::string& path) = 0;               // 1 = saved
    // The new page's number; raises cl_pdf_kit_page_refused when the document can hold no more pages.
    virtual int NewPage(int instance) = 0;
    virtual int PageCount(int instance) = 0;
    virtual int SelectPage(int instance, int page) = 0;  // 0 = no such page

    // Fonts and text. A font name is a face with an optional " [Bold]", " [Italic]" or " [BoldItalic]".
    // embed: 0 not embedded, 1 embedded. Both give a font id above 0, or -1 when no TrueType font of
    // that family is installed.
    virtual int AddTrueTypeFont(int instance, const std::string& font_name, int embed) = 0;
    virtual int AddTrueTypeSubsettedFont(int instance, const std::string& font_name, const std::string& subset,
                                         int options) = 0;
    virtual int SelectFont(int instance, int font_id) = 0;
    // The fonts of the table cell markup: plain, <b>, <i>, <b><i>.
    virtual int SetHTMLNormalFont(int instance, const std::string& family, int font_id) = 0;
    virtual int SetHTMLBoldFont(int instance, const std::string& family, int font_id) = 0;
    virtual int SetHTMLItalicFont(int instance, const std::string& family, int font_id) = 0;
    virtual int SetHTMLBoldItalicFont(int instance, const std::string& family, int font_id) = 0;
    virtual int SetTextSize(int instance, double size) = 0;
    virtual int SetTextColor(int instance, double red, double green, double blue) = 0;
    virtual int SetTextAlign(int instance, int alignment) = 0;
    virtual int SetTextUnderline(int instance, int underline) = 0;
    // The text is aligned on x by the text alignment: left edge, centre or right edge.
    virtual int DrawText(int instance, double x, double y, const std::string& text) = 0;
    // Wraps the text to the box width and draws the lines from the box top, aligned within the box;
    // answers the number of lines drawn. A line is drawn when it fits whole; with options 0 the first
    // line is drawn even in a box lower than one line.
    virtual int DrawTextBox(int instance, double x, double y, double width, double height, const std::string& text,
                            int options) = 0;
    virtual double GetTextWidth(int instance, const std::string& text) = 0;
    virtual double GetTextHeight(int instance) = 0;  // one line of the selected font and size
    // A call of our own: how far that line's top stands above its baseline, as a text box puts its
    // first baseline below the box's top; the rest of the line's height is below the baseline.
    virtual double GetTextAscent(int instance) = 0;
    // The same wrapping as DrawTextBox: lines joined with the separator, their count, count x line height.
    virtual std::string GetWrappedText(int instance, double width, const std::string& separator,
                                       const std::string& text) = 0;
    virtual double GetWrappedTextHeight(int instance, double width, const std::string& text) = 0;
    virtual int GetWrappedTextLineCount(int instance, double width, const std::string& text) = 0;
    // A call of our own: the width of the widest line of the same wrapping, no more than width but where
    // a character alone on its line is wider (DrawTextBox puts such a line at the box's left edge).
    virtual double GetWrappedTextWidth(int instance, double width, const std::string& text) = 0;
    // A call of our own: the first line the same wrapping makes of the text from byte `from` on, found
    // without wrapping the rest (see first_wrapped_line), so that a paragraph laid out a line at a time
    // costs what its lines cost.
    virtual cl_wrapped_line GetFirstWrappedLine(int instance, double width, const std::string& text,
                                                std::size_t from) = 0;

    // Images and drawing. AddImageFromFile loads and selects an image: its id above 0, 0 on failure.
    virtual int AddImageFromFile(int instance, const std::string& path, int options) = 0;
    virtual int SelectImage(int instance, int image_id) = 0;  // 0 = no such image, and none selected
    virtual int ImageWidth(int instance) = 0;  // pixels of the selected image
    virtual int ImageHeight(int instance) = 0;
    virtual int DrawImage(int instance, double x, double y, double width, double height) = 0;
    virtual int SetLineColor(int instance, double red, double green, double blue) = 0;
    virtual int DrawBox(int instance, double x, double y, double width, double height, int options) = 0;  // 0 outline
    virtual int AddU3DAnnotationFromFile(int instance, double x, double y, double width, double height,
                                         const std::string& path, int options) = 0;
    virtual int AddLinkToWeb(int instance, double x, double y, double width, double height, const std::string& link,
                             int options) = 0;

    // Tables: rows and columns from 1; a cell range is first row, first column, last row, last column.
    // Border 0 stands for every border line. Cell alignment: horizontal (0 left, 1 centre, 2 right) +
    // 3 x vertical (0 top, 1 middle, 2 bottom). Cell content is text with <b>, <i> and <br/>.
    virtual int CreateTable(int instance, int rows, int columns) = 0;  // table id above 0, -1 on failure
    virtual int SetTableColumnWidth(int instance, int table, int first_column, int last_column, double width) = 0;
    virtual int SetTableBorderWidth(int instance, int table, int border, double width) = 0;
    virtual int SetTableBorderColor(int instance, int table, int border, double red, double green,
                                    double blue) = 0;
    // The room between a cell's left and right sides and its text, for every cell of the table.
    virtual int SetTableCellPadding(int instance, int table, double padding) = 0;
    virtual int SetTableCellContent(int instance, int table, int row, int column, const std::string& html) = 0;
    // A call of our own: a picture of the kit's (AddImageFromFile) in a cell whose content is set, on a
    // line of its own where the first at bytes of the content end, at the size given unless the column
    // or the room a new page gives the rows is smaller; options 1 frames it in grey as DrawBox would.
    virtual int SetTableCellImage(int instance, int table, int row, int column, std::size_t at, int image_id,
                                  double width, double height, int options) = 0;
    virtual int SetTableCellAlignment(int instance, int table, int first_row, int first_column, int last_row,
                                      int last_column, int alignment) = 0;
    virtual int SetTableCellTextSize(int instance, int table, int first_row, int first_column, int last_row,
                                     int last_column, double size) = 0;
    virtual int SetTableCellTextColor(int instance, int table, int first_row, int first_column, int last_row,
                                      int last_column, double red, double green, double blue) = 0;
    virtual int SetTableCellBackgroundColor(int instance, int table, int first_row, int first_column, int last_row,
                                            int last_column, double red, double green, double blue) = 0;
    // Draws rows first_row..last_row (last_row 0: to the end) from (x, y) downwards, as many whole rows
    // as fit in height, and the part of a row that SetTableRowBreakHeight lets be broken; answers the
    // height drawn (0 when nothing fits).
    virtual double DrawTableRows(int instance, int table, double x, double y, double height, int first_row,
                                 int last_row) = 0;
    // A call of our own: a row that would not fit whole into a drawing of this height (the room a new
    // page gives the table's rows) is not left undrawn: DrawTableRows starts it where it comes, draws as
    // many of its cells' lines as fit, each part framed and shaded as the row, and goes on with it in
    // the next drawings that reach it (a drawing of this height draws one line at least); the row
    // counts as drawn once its last part is. 0, as a table is made: every row is drawn whole.
    virtual int SetTableRowBreakHeight(int instance, int table, double height) = 0;
    // The highest row drawn so far: repeating the header row on a new page does not take it back.
    virtual int GetTableLastDrawnRow(int instance, int table) = 0;
    // The height a row would take, borders not counted; 0 for no such row.
    virtual double GetTableRowHeight(int instance, int table, int row) = 0;
    // A call of our own: the box that the lines the table's last DrawTableRows drew stand in (each line of
    // text as high as its fonts and as wide as it is, reaching past its cell where it is wider; pictures;
    // not the frames and shading, which the column widths keep), its top-left corner and size in the
    // coordinates of the current origin; all 0 when it drew no line.
    virtual cl_kit_box GetTableDrawnBox(int instance, int table) = 0;
    virtual double GetTableCellDblProperty(int instance, int table, int row, int column, int property) = 0;
};

// Binding the kit: the PDF library unless a test installed another factory. Answers nothing when the
// kit cannot be loaded. Releasing the kit object unloads it.
using pdf_kit_factory = std::function<std::unique_ptr<cl_pdf_kit>()>;
std::unique_ptr<cl_pdf_kit> load_quick_pdf_library();
void set_pdf_kit_factory(pdf_kit_factory factory);  // an empty factory restores the PDF library

}  // namespace quillpress
