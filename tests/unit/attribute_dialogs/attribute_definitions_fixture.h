/*
 * Turns a constant table of plain rows into report fields and puts them in the shared
 * Tarnplan_Common() data, where the dialogs under test find them. Each row passes through
 * make_definition, and use_definitions then replaces the whole shared list, so a test can also
 * install a list of its own. That data is global, so the definitions must be in place before a
 * dialog is opened. The remaining helpers return a written file's text for comparison.
 */
#pragma once
// Shared by the attribute dialog tests: a definition list with one definition of each kind that the
// generated dialogs treat apart, and the files they write read back.
#include <fstream>
#include <iterator>
#include <string>

#include "dialog_runtime/dialog_fixture.h"
#include "extension/tarn_plan_common.h"
#include "zln/foundation/files/folders.h"

namespace zln {

struct fixture_definition {
    const char* name;
    const char* title;
    const char* format;
    int decimals;
    // Rows fill these flags by position: "tags" ends in true, false and is a list, while "notes"
    // ends in false, true and is multi-line.
    bool allow_view, allow_edit, on_instance, is_list, multi_line;
    const char* extend_from = "";
};

// Decimals are -1 except in Numeric and Currency rows. "hidden" can be neither viewed nor edited,
// "supplier" can be edited but not viewed, and only "part_of" extends another definition,
// "pieces".
inline const fixture_definition fixture_definitions[] = {
    {"$iname", "Name", "Text", -1, true, true, true, false, false},
    {"$layer", "Layer", "Text", -1, true, true, false, false, false},
    {"$count", "Count", "Numeric", 0, true, true, true, false, false},
    {"DC: Width", "DC Width", "Numeric", 2, true, true, true, false, false},
    {"tags", "Tags", "Text", -1, true, true, true, true, false},
    {"notes", "Notes", "Text", -1, true, true, true, false, true},
    {"pieces", "Pieces", "Numeric", 0, true, true, true, false, false},
    {"weight", "Weight", "Numeric", 2, true, true, false, false, false},
    {"price", "Price", "Currency", 2, true, true, true, false, false},
    {"code", "Code", "Database", -1, true, true, false, false, false},
    {"done", "Done", "Boolean", -1, true, true, true, false, false},
    {"made", "Made", "date", -1, true, true, false, false, false},
    {"hidden", "Hidden", "Text", -1, false, false, true, false, false},
    {"supplier", "Supplier", "Text", -1, false, true, true, false, false},
    {"maker", "Maker", "Text", -1, true, true, true, false, false},
    {"part_of", "Part Of", "Text", -1, true, true, true, false, false, "pieces"},
};

inline cl_report_field make_definition(const fixture_definition& d) {
    cl_report_field field(d.name);
    field.stitle = d.title;
    field.sformat = d.format;
    field.idecimals = d.decimals;
    field.allow_view = d.allow_view;
    field.allow_edit = d.allow_edit;
    field.on_instance = d.on_instance;
    field.is_list = d.is_list;
    field.multi_line = d.multi_line;
    field.extend_from = d.extend_from;
    return field;
}

inline void use_definitions(const std::vector<cl_report_field>& fields) {
    auto& data = Tarnplan_Common().report_data;
    data.report_fields.remove_all();
    // The position is reset with the list, since one kept from the previous list would not belong
    // to the new fields.
    data.insert_position = 0;
    for (const auto& f : fields) data.report_fields.add(f);
}

inline void use_fixture_definitions() {
    std::vector<cl_report_field> fields;
    for (const auto& d : fixture_definitions) fields.push_back(make_definition(d));
    use_definitions(fields);
}

// Binary mode keeps line ends as written, so a comparison sees "\r\n" unchanged. A file that
// cannot be opened gives an empty string, not an error.
inline std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder and name are joined without a separator, so the folder text has to end with one.
inline std::string temporary_dcl(const std::string& name) {
    return read_whole_file(get_temporary_directory() + name + ".dcl");
}

}  // namespace zln
