/*
 * Holds the built-in list of editions and switches the process-wide record between them. The first
 * lookup expands the compact edition_rows into full records, and a selection copies one of these
 * into current_application(). Selection by name only finds the row number and leaves the copying
 * to get_application_data(), so held_row_ is updated in one place. The table's own records stay as
 * filled, while the current copy may be changed by its users.
 */
#include "zln/editions/application_table.h"

#include "zln/foundation/system/application_code.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// One filled row. Texts left null keep the record's defaults (or the maker's, with maker_defaults).
struct edition_row {
    // The entries are filled by position and nearly all columns are texts, so two swapped values
    // still compile. The number is the index into the table and must stay below row_count.
    unsigned row;
    // This text and those up to version_version are required: fill_row() assigns them to strings
    // without a null test.
    const char* display_name;
    const char* folder_name;
    const char* support_folder;
    const char* debug_folder;
    const char* product_code;
    const char* short_code;
    const char* version_version;
    // When false, the row should bring its own vendor, web site and support texts, as 22, 23 and
    // 31 do; the columns after this one may be left out.
    bool maker_defaults = true;
    const char* materials_folder = nullptr;
    const char* logo = nullptr;
    const char* copyright = nullptr;
    const char* vendor = nullptr;
    const char* web_site = nullptr;
    const char* support_subject = nullptr;
    const char* support_address = nullptr;
};

// The support folder of the listed rows except 11, 13 and 22, which give an empty text.
constexpr const char* up = "..\\";
constexpr const char* lumetra_logo = "lumetra:lumetra_logo.png";
// The space after \xA9 ends the hex escape; without it the digits of the year would be read as
// part of the escape.
constexpr const char* lumetra_copyright = "\xA9 2006-2017 Zelnor Systems";

// Row 11 is the tool set whose number every initialised edition carries; rows 13 and 22 are the two
// editions whose entry points the library exports.
const edition_row edition_rows[] = {
    {3, "Lumetra for SketchUp", "Lumetra", up, "Lumetra\\lu_debug", "lsu", "lsu", "11", true, "vYqBatch_Materials",
     lumetra_logo, lumetra_copyright},
    {4, "Lumetra for Trellis CAD", "Lumetra_Trellis", up, "Lumetra\\lu_debug", "ltc", "ltc", "11", true,
     "ltcBatch_Materials", lumetra_logo, lumetra_copyright},
    {5, "Lumetra for Vantor", "Lumetra_Vantor", up, "Lumetra\\lu_debug", "lvn", "lvn", "11", true,
     "lvnBatch_Materials", lumetra_logo, lumetra_copyright},
    {6, "Lumetra Studio", "Lumetra_Studio", up, "Lumetra\\lu_debug", "lst", "lst", "11", true, "lstBatch_Materials",
     lumetra_logo, lumetra_copyright},
    {11, "ZlTools", "ZlTools", "", "ZlTools\\zlt_debug", "tls", "tls", "10"},
    {12, "ZlTools Pro", "ZlTools_Pro", up, "ZlTools\\zlt_debug", "tlp", "tlp", "10", true, nullptr,
     "zltools:zltools_logo.png"},
    {13, "Tarnplan", "Tarnplan", "", "Tarnplan\\zl_debug", "qjd", "qjd", "11"},
    {14, "Tarnplan Viewer", "Tarnplan_Viewer", up, "Tarnplan\\zl_debug", "qjv", "qjv", "11"},
    {18, "Lumetra for Brickwell", "Lumetra_Brickwell", up, "Lumetra\\lu_debug", "lbw", "lbw", "10", true,
     "lbwBatch_Materials", lumetra_logo, lumetra_copyright},
    {19, "Lumetra Batch", "Lumetra_Batch", up, "Lumetra\\lu_debug", "lbt", "lbt", "10", true, "lbtBatch_Materials",
     lumetra_logo, lumetra_copyright},
    {22, "Qadro 5D", "Qadro_5D", "", "Tarnplan\\zl_debug", "qd5", "qd5", "11", false, nullptr, nullptr,
     "\xA9 2004-2017 Zelnor Systems and Qadro Limited", "Qadro Limited", "https://www.qadro.example",
     "Qadro 5D Support Request", "support@qadro.example"},
    {23, "Qadro Render", "Qadro_Render", up, "Lumetra\\lu_debug", "qdr", "qdr", "11", false, "qdrBatch_Materials",
     "qadro:qadro_logo.png", "\xA9 2006-2017 Zelnor Systems and Qadro Limited", "Qadro Limited",
     "https://www.qadro.example", "Qadro Render Support Request", "support@qadro.example"},
    {24, "PlanoSheet 3D", "PlanoSheet_3D", up, "PlanoSheet\\ps_debug", "ps3", "ps3", "10", true, nullptr,
     "planosheet:planosheet_logo.png"},
    {27, "Lumetra Lite", "Lumetra_Lite", up, "Lumetra\\lu_debug", "llt", "llt", "10", true, "lltBatch_Materials",
     lumetra_logo, lumetra_copyright},
    {30, "Lumetra for Keelform", "Lumetra_Keelform", up, "Lumetra\\lu_debug", "lkf", "lkf", "11", true,
     "lkfBatch_Materials", lumetra_logo, lumetra_copyright},
    {31, "Orvane Render", "Orvane_Render", up, "Lumetra\\lu_debug", "orv", "orv", "11", false, "orvBatch_Materials",
     "orvane:orvane_logo.png", "\xA9 2008-2017 Zelnor Systems and Orvane GmbH", "Orvane GmbH",
     "https://www.orvane.example", "Orvane Render Support Request", "support@orvane.example"},
    {32, "ZlTools Layout", "ZlTools_Layout", up, "ZlTools\\zlt_debug", "tll", "tll", "10"},
    {33, "Lumetra Educational", "Lumetra_Edu", up, "Lumetra\\lu_debug", "led", "led", "11", true,
     "ledBatch_Materials", lumetra_logo, lumetra_copyright},
    {35, "Tarnplan Lite", "Tarnplan_Lite", up, "Tarnplan\\zl_debug", "qjl", "qjl", "11"},
    {37, "Lumetra Animator", "Lumetra_Animator", up, "Lumetra\\lu_debug", "lan", "lan", "11", true,
     "lanBatch_Materials", lumetra_logo, lumetra_copyright},
};

// Null means "not given" and leaves the field alone, whereas an empty text would overwrite it.
void set_if_given(std::string& field, const char* value) {
    if (value) field = value;
}

void fill_row(cl_application_data& row, const edition_row& data) {
    // Must come before the row's own texts, which would otherwise be overwritten by the maker's.
    if (data.maker_defaults) set_maker_defaults(row);
    row.appl_number = static_cast<int>(data.row);
    row.display_name = data.display_name;
    row.folder_name = data.folder_name;
    row.support_folder = data.support_folder;
    row.debug_folder = data.debug_folder;
    row.product_code = data.product_code;
    row.short_code = data.short_code;
    row.version_version = data.version_version;
    // Both codes are read when the table is filled and are the same for each row. version_date is
    // left empty, so the date is worked out from build_code when first asked for.
    row.version_text = get_application_code();
    row.build_code = get_application_code_base();
    set_if_given(row.materials_folder, data.materials_folder);
    set_if_given(row.logo, data.logo);
    set_if_given(row.copyright, data.copyright);
    set_if_given(row.vendor, data.vendor);
    set_if_given(row.web_site, data.web_site);
    set_if_given(row.support_subject, data.support_subject);
    set_if_given(row.support_address, data.support_address);
}

}  // namespace

void set_maker_defaults(cl_application_data& row) {
    row.vendor = maker::vendor;
    row.web_site = maker::web_site;
    // edition_row has no column for this field, so a row with maker_defaults off keeps it empty.
    row.setup_tabs_dialog = "lumetra_setup_tabs";
    row.support_subject = "Zelnor Support Request";
    row.support_address = maker::support_address;
}

// Numbers without an entry, such as 0, 1 and 2, keep a default-built record with no display name.
// at() throws for an entry whose number does not fit the array, so a larger number needs a larger
// row_count.
void cl_application_table::fill_table() {
    filled_ = true;
    for (const auto& data : edition_rows) fill_row(rows_.at(data.row), data);
}

// Asking again for the row already held copies nothing, so changes made to the current record
// since then survive. Choosing another row replaces them, apart from sketchup_version.
bool cl_application_table::get_application_data(unsigned row) {
    if (!filled_) fill_table();
    auto& current = current_application();
    // The row held is the one copied last, not the record's number: initialisation gives every edition
    // the tool set's number.
    if (static_cast<int>(row) == held_row_) {
        ZLN_TRACE("cl_application_table::get_application_data", 0, 0);
        trace("GET_APPLICATION_DATA: RETURN: %d %s", row, current.display_name);
        return true;
    }
    // Row 37 is the last one accepted; 38 and above leave both the current record and held_row_
    // untouched.
    if (row < row_count) {
        // The copy also brings the row's empty version_date, which drops the date cached for the
        // previous edition.
        current.copy(rows_[row]);
        held_row_ = static_cast<int>(row);
        ZLN_TRACE("cl_application_table::get_application_data", 0, 0);
        trace("GET_APPLICATION_DATA: appl_number: %d CODE: %d NAME: %s", row, current.appl_number, current.display_name);
        return true;
    }
    ZLN_TRACE("cl_application_table::get_application_data", 4, 0);
    trace("appl_number out of range: %d", row);
    return false;
}

bool cl_application_table::select_application_by_name(const std::string& name, bool report) {
    if (!filled_) fill_table();
    // Compares with the live record, not with the held row, so a display name changed through the
    // edition hooks counts here.
    if (name == current_application().display_name) return true;
    // Starts at 1 because row 0 is the empty record held at load. The match is exact, including
    // case, and the first one wins.
    for (unsigned row = 1; row < row_count; ++row) {
        {
            ZLN_TRACE("cl_application_table::select_application_by_name", 0, 0);
            trace("II: %d %s (%s)", row, rows_[row].display_name, name);
        }
        if (rows_[row].display_name == name) return get_application_data(row);
    }
    // The flag only decides whether a failed search is traced; the result is false either way.
    if (report) {
        ZLN_TRACE("cl_application_table::select_application_by_name", 2, 0);
        trace("Cannot find application_data for: %s", name);
    }
    return false;
}

// Built on the first call but not yet filled: row() shows default records until a lookup or
// fill_table() has run.
cl_application_table& application_table() {
    static cl_application_table table;
    return table;
}

}  // namespace zln
