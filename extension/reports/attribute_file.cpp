// The attribute definition file as the define-attributes dialog and the report set-up save and load it;
// the mappings come from and go to the model through the extension's Ruby side.
#include <string_view>

#include "extension/reports/attribute_file.h"
#include "extension/reports/report_field_order.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr char separator = ',';
constexpr const char* mapped_attributes_dictionary = "ZLN_Mapped_Attributes";

// Definitions offered for nothing are still written when the report relies on them.
constexpr std::string_view always_written[] = {"cost", "extended_cost", "description", "$count",
                                               "$name", "$comp_desc", "$layer"};

bool is_written_to_file(const cl_report_field& field) {
    if (is_usable_field(field)) return true;
    for (auto name : always_written)
        if (field.sname == name) return true;
    return false;
}

class model_effects : public attribute_file_effects {
public:
    void clear_mappings() override { run_rb_command("tplan_clear_mapped_attributes"); }
    void set_mapping(const std::string& name, const std::string& value) override {
        cl_ruby::set_skp_attribute_value(get_active_model(), mapped_attributes_dictionary, name,
                                         rb_str_new(value.data(), static_cast<long>(value.size())));
    }
    void store_list(cl_report_data& data) override { data.save_report_fields_in_sketchup(); }
};

}  // namespace

std::vector<std::pair<std::string, std::string>> parse_mapping_lines(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> mappings;
    size_t start = 0;
    // A last line without its line feed is not taken.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string_view line(text.data() + start, end - start);
        size_t mark = line.find("*@");
        if (mark == std::string_view::npos) continue;
        std::string name = trim_blanks(line.substr(0, mark));
        std::string value = trim_blanks(line.substr(mark + 2));
        if (!name.empty() && !value.empty()) mappings.emplace_back(std::move(name), std::move(value));
    }
    return mappings;
}

bool cl_report_data::save_report_data_to_file(const std::string& path) {
    ZLN_TRACE("cl_report_data::save_report_data_to_file", 0, 0);
    cl_output_file file;
    if (!file.open(path, 0)) return false;
    for (const auto& field : report_fields) {
        if (!is_written_to_file(field)) continue;
        if (field.stitle.find("XXX") != std::string::npos) trace("SAVE: %s", field.stitle);
        field.save_to_file(file);
    }

    run_rb_command("tplan_get_mapped_attrs");
    std::string mapping_text = global_variables().get_global_String("tplan_model_zln_attributes", 0, 0);
    for (const auto& [name, value] : parse_mapping_lines(mapping_text)) {
        file.write_field_csv("MAPPED", true, separator);
        file.write_field_csv(name, false, separator);
        file.write_field_csv(value, false, separator);
        file.write_string("\n");
    }
    // The new file replaces the old one only now; a failure here is a failure to save.
    return file.close();
}

bool cl_report_data::load_report_data_from_file(const std::string& path) {
    model_effects effects;
    return read_attribute_file(*this, path, effects);
}

}  // namespace zln
