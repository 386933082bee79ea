// One definition's block of an attribute definition file. The keys are the member names.
#include <string_view>
#include <type_traits>

#include "extension/reports/report_field.h"
#include "extension/reports/report_field_members.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Writes one report field definition as a block of key and value lines, and reads such a block
// back into a definition. One table of keys drives both directions: each key is looked up as a
// member pointer, and the member's type picks the CSV call. A key added to the table is thus both
// saved and loaded, provided the member lookup knows it.
constexpr char separator = ',';

// The key is both the text in the file and the name used to find the member, so renaming one
// breaks the reading of existing files.
struct block_key {
    std::string_view key;  // the member's own name
    bool material_only = false;  // written only for area-by-material definitions
};

// In the order of the block's lines, after "START_ATT" and "sname". The report order is not kept.
constexpr block_key block_keys[] = {
    {"stitle"}, {"sformat"}, {"allow_view"}, {"allow_edit"}, {"allow_report"}, {"suppress_from_report"},
    {"idecimals"}, {"imin_width"}, {"blank_if_zero"}, {"extend_from"}, {"show_total"}, {"do_substitutions"},
    {"on_instance"}, {"skip_if"}, {"no_drill"}, {"is_list"}, {"calculation"}, {"list_in"}, {"skip_for_sorting"},
    {"alignment"}, {"multi_line"}, {"indent_by_level"}, {"is_material"},
    {"smaterial", true}, {"imatl_mode", true}, {"rcost_per_unit", true},
};

// The type is settled at compile time for each kind of member pointer. Flags are written as 1 or
// 0, and what is not a string, flag or integer goes out as a double.
void write_key_line(cl_output_file& file, const block_key& row, const cl_report_field& field) {
    std::visit(
        [&](auto pointer) {
            const auto& value = field.*pointer;
            using T = std::decay_t<decltype(value)>;
            const std::string key(row.key);
            if constexpr (std::is_same_v<T, std::string>) file.write_csv_line_string(key, value, separator);
            else if constexpr (std::is_same_v<T, bool>) file.write_csv_line_int(key, value ? 1 : 0, separator);
            else if constexpr (std::is_same_v<T, int>) file.write_csv_line_int(key, value, separator);
            else file.write_csv_line_double(key, value, separator);
        },
        report_field_member_named(row.key));
}

// Expects the key to have been taken off the line already, so that the next field is the value.
void read_key_value(cl_input_file& file, std::string& line, const block_key& row, cl_report_field& field) {
    std::visit(
        [&](auto pointer) {
            auto& value = field.*pointer;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) value = file.read_field_csv(line, separator);
            else if constexpr (std::is_same_v<T, bool>) value = file.read_field_csv_bool(line, separator);
            else if constexpr (std::is_same_v<T, int>) value = file.read_field_csv_int(line, separator);
            else value = file.read_field_csv_double(line, separator);
        },
        report_field_member_named(row.key));
}

const block_key* find_block_key(std::string_view key) {
    for (const auto& row : block_keys)
        if (key == row.key) return &row;
    return nullptr;
}

}  // namespace

void cl_report_field::save_to_file(cl_output_file& file) const {
    if (stitle.find("XXX") != std::string::npos) {
        ZLN_TRACE("cl_report_field::save_to_file", 0, 0);
        trace("WRITE STITLE: %s", stitle);
    }
    file.write_csv_line_string("START_ATT", sname, separator);
    file.write_csv_line_string("sname", sname, separator);
    // A definition that is not by material gets 23 of the 26 keys; the last three are left out.
    for (const auto& row : block_keys)
        if (!row.material_only || is_material) write_key_line(file, row, *this);
    file.write_csv_line_string("END_ATT", sname, separator);
}

// The caller must have consumed the "START_ATT" line and set sname, since "START_ATT" is no known
// key here and sname is compared below. Members whose keys are absent keep their earlier values. A
// file ending without "END_ATT" simply ends the loop, with the values read so far in place.
void cl_report_field::load_from_file(cl_input_file& file) {
    ZLN_TRACE("cl_report_field::load_from_file", 0, 0);
    std::string line;
    while (file.read_string(line)) {
        std::string key = file.read_field_csv(line, separator);
        if (key == "END_ATT") return;
        if (key == "sname") {
            std::string value = file.read_field_csv(line, separator);
            // The name only confirms that the block belongs to this definition. On a mismatch
            // reading stops at once, leaving the rest of the block unread in the file.
            if (value == sname) continue;
            trace("Bad sname field: %s (%s)", value, sname);
            return;
        }
        const block_key* row = find_block_key(key);
        if (!row) {
            trace("Unknown attribute field: %s", key);
            // Only this line is skipped, so a block with an unfamiliar key still loads its other
            // members.
            continue;
        }
        read_key_value(file, line, *row, *this);
        if (row->key == "stitle" && stitle.find("XXX") != std::string::npos)
            trace("READ STITLE: %s", stitle);
    }
}

}  // namespace zln
