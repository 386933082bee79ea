#pragma once
// An attribute definition: what can be reported about a component and how (the attribute it reads,
// its column heading, type word, alignment, decimals and width, its place in the report) and the
// switches that the report writer, the attribute dialogs and the Ruby side read. The definition is
// keyed by its name everywhere.
#include <ruby.h>

#include <string>

#include "extension/reports/type_words.h"

namespace zln {

class cl_input_file;
class cl_output_file;

class cl_report_field {
public:
    explicit cl_report_field(std::string name);

    // Sets the type word of a code; a code outside the coding leaves it unchanged.
    void set_type_name(attribute_type_code code);
    // The code of the type word; any word that is not one exactly counts as "Text".
    attribute_type_code get_type_code() const;
    void set_alignment(int code);
    // Only the exact word "Right" is right-aligned.
    bool is_right_aligned() const;

    // The attribute dialogs are bound to the edit globals: these move a definition into them, set them
    // for a new definition, and read the user's confirmed values back.
    void set_edit_attribute_globals() const;
    void set_add_attribute_globals() const;
    void get_from_edit_globals();

    // One block of an attribute definition file: written from "START_ATT" to "END_ATT"; read from the
    // line after "START_ATT" to "END_ATT", a "sname" line naming another definition, or the end of the file.
    void save_to_file(cl_output_file& file) const;
    void load_from_file(cl_input_file& file);
    // Calls the attribute writers of one object that the extension's Ruby side reads definitions from.
    void save_to_ruby_object(VALUE object) const;

    bool operator==(const cl_report_field&) const = default;

    std::string sname;
    int report_order = -1;  // -1 and -2 are placeholders that the report order resolves
    bool suppress_from_report = false;
    bool allow_report = false;
    bool allow_view = false;
    bool allow_edit = false;
    std::string stitle;
    std::string alignment = "left";
    std::string sformat = "Text";
    int idecimals = -1;  // -1: all decimals
    int imin_width = 0;
    bool show_total = false;
    bool blank_if_zero = false;
    std::string extend_from;
    bool do_substitutions = false;
    bool on_instance = false;
    bool skip_if = false;
    bool no_drill = false;
    bool is_list = false;
    std::string calculation;
    std::string list_in;
    bool skip_for_sorting = false;
    bool multi_line = false;
    bool indent_by_level = false;
    std::string smaterial;
    double rcost_per_unit = 0.0;
    bool is_material = false;
    int imatl_mode = 0;
};

}  // namespace zln
