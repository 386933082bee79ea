// The edit and select dialog descriptions written from the attribute definitions, line by line as the
// dialogs and the extension's scripts expect them.
#include "extension/attribute_dialogs/attribute_dialog_files.h"

#include "extension/reports/report_data.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// A non-empty value under a definition's name in this dictionary of an entity makes that
// definition's row read-only in the edit dialog.
constexpr const char* mapped_dictionary = "ZLN_Mapped_Attributes";

// The lines of a description; each ends with "\n", which the text file writes as its line end.
class dcl_lines {
public:
    // Each call adds one line and returns the object, so a chain of calls reads like the file it
    // produces.
    dcl_lines& operator<<(std::string_view line) {
        text.append(line);
        text.push_back('\n');
        return *this;
    }
    std::string text;
};

// Definitions that no generated dialog lists: the count, unnamed ones and those extending another.
bool is_never_listed(const cl_report_field& field) {
    // Trimming and lowering come first so that " $Count " is left out just like "$count", and a
    // name made of blanks counts as empty.
    std::string name = to_lower_ascii(trim_blanks(field.sname));
    return name == "$count" || name.empty() || !field.extend_from.empty();
}

// A name that would break out of its quotes gets no row; the trace says which.
bool has_usable_name(const cl_report_field& field, const char* writer) {
    if (is_safe_attribute_name(field.sname)) return true;
    ZLN_TRACE(writer, 1, 0);
    // The refused name goes through dcl_label_text so that its control characters, such as a line
    // break, cannot split the trace line.
    trace("Attribute name not usable in a dialog, skipped: %s", dcl_label_text(field.sname));
    return false;
}

// A nil entity counts as unmapped, so callers may pass nil when there is only one entity or none.
// An empty value counts as unmapped too.
bool is_mapped_on(VALUE entity, const std::string& name) {
    return !NIL_P(entity) && !cl_ruby::get_skp_attribute_String(entity, mapped_dictionary, name, "").empty();
}

// The label is put between the quotes as it is, so a text that is not fixed in the code must pass
// through dcl_label_text first.
void write_label_block(dcl_lines& out, const std::string& indent, const std::string& label) {
    out << indent + "text" << indent + "{" << format("%s\tlabel = \"%s\";", indent, label) << indent + "}";
}

// Opens the row and leaves it open: the caller adds the value control and must then write the
// row's closing brace.
void write_row_head(dcl_lines& out, const cl_report_field& field) {
    out << "\trow" << "\t{" << "\t\ttext" << "\t\t{" << format("\t\t\tlabel = \"%s\";", dcl_label_text(field.stitle))
        << "\t\t\talign = right;" << "\t\t\twidth = 24;" << "\t\t}";
}

void write_four_lines(dcl_lines& out) { out << "\t\t\theight = 4;" << "\t\t\tmulti_line = true;" << "\t\t\tnowrap = true;"; }

// Binds the string global whatever the definition's type, unlike write_editable_control, which
// chooses the prefix of the global by type. Whoever fills the values has to follow the same split.
void write_read_only_box(dcl_lines& out, const cl_report_field& field, const std::string& id) {
    out << "\t\tedit_box" << "\t\t{" << format("\t\t\tsid = \"%s\";", id)
        << format("\t\t\tglobal = \"sedit_attribute_%s\";", id) << "\t\t\twidth = 63;" << "\t\t\tcharacters = 40;"
        << "\t\t\tread_only = true;";
    if (field.multi_line || field.is_list) write_four_lines(out);
    out << "\t\t}";
}

// The value control of an editable definition, chosen by its type word's first character.
void write_editable_control(dcl_lines& out, const cl_report_field& field, const std::string& id,
                            const std::string& command) {
    // The test for an empty word is needed because front() on an empty string is undefined. The
    // zero character matches none of the kinds, so such a definition gets the plain text box. Case
    // matters: 'D' leads to a value box and 'd' to a short edit box.
    const char kind = field.sformat.empty() ? '\0' : field.sformat.front();
    bool batch_button = false;
    if (kind == 'B') {
        out << "\t\tcheck_box" << "\t\t{" << format("\t\t\tsid = \"%s\";", id)
            << format("\t\t\tglobal = \"bedit_attribute_%s\";", id) << "\t\t\tnosizex = true;";
    } else if (kind == 'C') {
        out << "\t\tvalue_box" << "\t\t{" << format("\t\t\tsid = \"%s\";", id) << "\t\t\tformat = C;"
            << format("\t\t\tglobal = \"redit_attribute_%s\";", id) << "\t\t\twidth = 40;" << "\t\t\tcharacters = 12;"
            << "\t\t\tnosizex = true;";
    } else if (kind == 'D' || kind == 'N') {
        out << "\t\tvalue_box" << "\t\t{";
        if (field.sformat == "Database")
            out << format("\t\t\tsid = \"%s\";", id) << "\t\t\tformat = \"D\";"
                << format("\t\t\tglobal = \"redit_attribute_%s\";", id);
        else if (field.idecimals == 0)
            out << "\t\t\tformat = \"I\";" << format("\t\t\tglobal = \"iedit_attribute_%s\";", id);
        else
            out << format("\t\t\tsid = \"%s\";", id) << "\t\t\tformat = \"F\";"
                << format("\t\t\tglobal = \"redit_attribute_%s\";", id);
        out << "\t\t\twidth = 40;" << "\t\t\tnosizex = true;";
    } else if (kind == 'd' || kind == 't') {
        out << "\t\tedit_box" << "\t\t{" << format("\t\t\tsid = \"%s\";", id)
            << format("\t\t\tglobal = \"sedit_attribute_%s\";", id) << "\t\t\twidth = 40;" << "\t\t\tcharacters = 12;";
    } else {
        out << "\t\tedit_box" << "\t\t{" << format("\t\t\tsid = \"%s\";", id)
            << format("\t\t\tglobal = \"sedit_attribute_%s\";", id) << "\t\t\twidth = 63;" << "\t\t\tcharacters = 40;";
        // Remembered here and used only after the box is closed, because the batch edit button is
        // a control of its own beside the box and not a part of it.
        batch_button = field.multi_line || field.is_list;
        if (batch_button) write_four_lines(out);
    }
    // The command belongs to the control, so it has to be written before the closing brace.
    if (!command.empty()) out << command;
    out << "\t\t}";
    if (batch_button)
        out << "\t\t\tpush_button" << "\t\t\t{" << "\t\t\t\theight = 1.5;"
            << format("\t\t\t\tcommand=dc_batch_edit(\"%s\", \"sedit_attribute_%s\");", id, id) << "\t\t\t}";
}

// Writes the text as "<name>.dcl" in the temporary folder.
int write_dialog_file(const std::string& dialog_name, const std::string& text, const char* writer) {
    // The folder and the name are joined directly, so the folder text must end with a separator.
    const std::string path = get_temporary_directory() + dialog_name + ".dcl";
    cl_output_file file;
    bool written = file.open(path, 0);
    if (written) {
        // A write that throws and a close that returns false both count as failure, and both go on
        // to the trace line and the -1 below.
        try {
            file.write_string(text);
            written = file.close();
        } catch (const file_error&) {
            file.abandon();
            written = false;
        }
    }
    if (written) return 0;
    ZLN_TRACE(writer, 1, 0);
    trace("Could not create file: %s", path);
    return -1;
}

}  // namespace

// "$iname" becomes "DL_iname" and "DC: Width" becomes "DC_Width"; any other name is its own id.
// The ids also end the names of the value globals, so changing this mapping renames those globals
// as well.
std::string attribute_control_id(const std::string& name) {
    if (name.starts_with("$")) return "DL_" + name.substr(1);
    if (name.starts_with("DC: ")) return "DC_" + name.substr(4);
    return name;
}

bool is_safe_attribute_name(std::string_view name) {
    // The bytes are taken as unsigned because a signed char would make those of 0x80 and above
    // negative, and names with accented letters would be refused as control characters. An empty
    // name passes; the dialog writers drop it beforehand with is_never_listed.
    for (unsigned char c : name)
        if (c < 0x20 || c == '"' || c == '\\' || c == '%') return false;
    return true;
}

std::string dcl_label_text(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '"') out += "\\\"";
        else out.push_back(c < 0x20 ? ' ' : static_cast<char>(c));
    }
    // A text ending in a quote needs no blank, because its last character is then the quote and
    // not the backslash put before it.
    if (!out.empty() && out.back() == '\\') out.push_back(' ');
    return out;
}

// Building the text is not free of side effects: in mode 3 it also resets the check global of each
// editable row. The definitions are listed in their stored order.
std::string attr_edit_dialog_text(const cl_report_data& data, const std::string& dialog_name, int mode,
                                  VALUE first_entity, VALUE second_entity) {
    dcl_lines out;
    out << format("%s : dialog", dialog_name) << "{" << "\tmodeless = true;" << "\tfixed_location = true;"
        << "\torgy = 23;" << "\tsub_dialog_scroll = true;\t// do not resize sub-dialog and scroll" << "\t";
    if (mode == 3)
        out << "\ttext" << "\t{"
            << "\t\tlabel = \"Check those items which you want to update on the Group or Component Instance\\n\";"
            << "\t}";
    bool any_mapped = false;
    for (const cl_report_field& field : data) {
        if (is_never_listed(field) || ((mode == 2 || mode == 3) && !field.on_instance)) continue;
        if (!has_usable_name(field, "save_temp_attr_edit_dialog_file")) continue;
        const std::string upper = to_upper_ascii(field.sname);
        bool editable = field.allow_edit;
        bool mapped = false;
        // These rows are read-only whatever allow_edit says: Dynamic Component attributes, "$"
        // attributes except "$iname", and lists. They are settled before the mapping test, so they
        // never carry the mapped mark.
        if (upper.starts_with("DC: ") || (field.sname.starts_with("$") && field.sname != "$iname") || field.is_list) {
            editable = false;
        } else if (is_mapped_on(second_entity, field.sname) || is_mapped_on(first_entity, field.sname)) {
            // A mapping on either entity is enough to make the row read-only and marked, even if
            // the other entity has none.
            mapped = true;
            any_mapped = true;
            editable = false;
        }
        // An editable row is listed even without allow_view, but one that lost its editing above,
        // for instance through a mapping, needs allow_view to stay.
        if (!editable && !field.allow_view) continue;
        const std::string id = attribute_control_id(field.sname);
        write_row_head(out, field);
        std::string command;
        if (mode == 3 && editable) {
            // The global is cleared before the dialog can read it; otherwise a check left from an
            // earlier use would still mark the attribute for update.
            set_global_bool_value("bis_checked_" + id, false, 0);
            out << "\t\tcheck_box" << "\t\t{" << format("\t\t\tsid = \"%s_checked\";", id)
                << format("\t\t\tglobal = \"bis_checked_%s\";", id) << "\t\t\twidth = 2;" << "\t\t}";
            // The doubled percent signs come out of format as single ones. For the id "height" the
            // line ends up calling dc_set_check_box("%dlg%", "height_checked", true), so using the
            // value control ticks the box beside it.
            command = format("\t\t\tcommand = dc_set_check_box(\"%%dlg%%\", \"%s_checked\", true);", id);
        } else if (mode == 3) {
            // A read-only row gets a spacer of the same width as the check box, so that the value
            // controls stay in one column.
            out << "\t\tspacer" << "\t\t{" << "\t\t\twidth = 2;" << "\t\t}";
        }
        if (editable) write_editable_control(out, field, id, command);
        else write_read_only_box(out, field, id);
        // Both marks can appear on one row: the first depends on the entities, the second on the
        // definition alone and only in mode 1.
        if (mapped) write_label_block(out, "\t\t\t", "( M* )");
        if (mode == 1 && field.on_instance) write_label_block(out, "\t\t\t", "( I* )");
        out << "\t} // end row";
    }
    if (any_mapped)
        out << "\ttext" << "\t{" << "\t\tlabel = \"Note: ( M* ) - Mapped Value - value mapped from another library.\";"
            << "\t\talign = left;" << "\t}";
    out << "}";
    return out.text;
}

std::string select_entities_dialog_text(const cl_report_data& data, const std::string& dialog_name) {
    dcl_lines out;
    out << format("%s : dialog", dialog_name) << "{" << "\tlabel = \"Select Entities by Attribute\";" << "\ttext"
        << "\t{" << "\t\tlabel = \"Enter values to search for in attirbute fields\";" << "\t}";
    // The global is declared before the text that names it is written, so the check box finds it
    // with its save type and its default of false.
    global_variables().preset_global_bool("btplan_attrbiute_select_match_case", SAVE_PROFILE, false, 0, 0, 0, 0);
    out << "\tcheck_box" << "\t{" << "\t\tlabel = \"Match Case\";"
        << "\t\tprofile = btplan_attrbiute_select_match_case;" << "\t}";
    out << "\trow" << "\t{" << "\t\ttext" << "\t\t{" << "\t\t\tlabel = \"Attribute\";" << "\t\t\talign = right;"
        << "\t\t\twidth = 24;" << "\t\t}" << "\t\ttext" << "\t\t{" << "\t\t\tlabel = \"Search Pattern\";" << "\t\t}"
        << "\t}";
    for (const cl_report_field& field : data) {
        // Only allow_view counts here; a definition that may be edited but not viewed has a row in
        // the edit dialog but none in this one.
        if (is_never_listed(field) || !field.allow_view) continue;
        if (!has_usable_name(field, "save_temp_select_entities_from_attributes_file")) continue;
        // Each attribute gets a string pattern global, numbers and yes/no values included, because
        // the user types a search text and not a value.
        write_row_head(out, field);
        out << "\t\tedit_box" << "\t\t{"
            << format("\t\t\tglobal = \"sattribute_pattern_%s\";", attribute_control_id(field.sname))
            << "\t\t\twidth = 32;" << "\t\t}" << "\t}";
    }
    // Appended directly because the block already ends in a line break, and the << operator would
    // add an empty line. The three buttons differ in the number they store: 2 to select and edit,
    // 3 to select and report, 1 to select only.
    out.text +=
        "\tbutton_row\n\t\t{\n\t\t\tretirement_button\n\t\t\t{\t\n\t\t\t\tlabel = \"Select and Edit Instances\";\n"
        "\t\t\t\tcommand = dc_set_global_int(\"itplan_select_attribute_mode\", 2);\n\t\t\t}\n"
        "\t\t\tretirement_button\n\t\t\t{\t\n\t\t\t\tlabel = \"Select and Create Report\";\n"
        "\t\t\t\tcommand = dc_set_global_int(\"itplan_select_attribute_mode\", 3);\n\t\t\t}\n"
        "\t\t\tretirement_button\n\t\t\t{\t\n\t\t\t\tlabel = \"Select Only\";\n"
        "\t\t\t\tcommand = dc_set_global_int(\"itplan_select_attribute_mode\", 1);\n\t\t\t}\n\t\t}\n";
    out << "}";
    return out.text;
}

int save_temp_attr_edit_dialog_file(const cl_report_data& data, const std::string& dialog_name, int mode,
                                    VALUE first_entity, VALUE second_entity) {
    // The whole text is built before the file is opened, so the entities are asked for their
    // mappings while no file is open.
    return write_dialog_file(dialog_name, attr_edit_dialog_text(data, dialog_name, mode, first_entity, second_entity),
                             "save_temp_attr_edit_dialog_file");
}

int save_temp_select_entities_from_attributes_file(const cl_report_data& data, const std::string& dialog_name) {
    return write_dialog_file(dialog_name, select_entities_dialog_text(data, dialog_name),
                             "save_temp_select_entities_from_attributes_file");
}

}  // namespace zln
