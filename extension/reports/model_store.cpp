// The model's dictionary of attribute definitions: per definition one key per option word ("name; word")
// and its name under its index, and the number of definitions.
#include "extension/reports/model_store.h"

#include <string_view>
#include <type_traits>

#include "extension/reports/report_field_members.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr const char* count_key = "zln_attr_definitions";
constexpr const char* name_key_format = "zln_attr_def_%d";

// How a stored text is taken: the title crosses as UTF-8 and is kept as single bytes.
enum class text_rule { trimmed, untrimmed, title };

struct option_key {
    const char* word;
    std::string_view member;
    text_rule rule = text_rule::trimmed;
};

// In the order in which they are written; the name key goes after "report_order". The suppression is
// written twice, as the stored models always had it.
constexpr option_key option_keys[] = {
    {"suppress_from_report", "suppress_from_report"},
    {"allow_report", "allow_report"},
    {"allow_view", "allow_view"},
    {"allow_edit", "allow_edit"},
    {"suppress_from_report", "suppress_from_report"},
    {"title", "stitle", text_rule::title},
    {"decimals", "idecimals"},
    {"just", "alignment"},
    {"format", "sformat"},
    {"imin_width", "imin_width"},
    {"show_total", "show_total"},
    {"blank_if_zero", "blank_if_zero"},
    {"extend_from", "extend_from"},
    {"report_order", "report_order"},
    {"do_substitutions", "do_substitutions"},
    {"on_instance", "on_instance"},
    {"skip_if", "skip_if"},
    {"no_drill", "no_drill"},
    {"is_list", "is_list"},
    {"calculation", "calculation"},
    {"list_in", "list_in", text_rule::untrimmed},
    {"skip_for_sorting", "skip_for_sorting"},
    {"multi_line", "multi_line"},
    {"indent_by_level", "indent_by_level"},
};
constexpr std::string_view name_key_follows = "report_order";

std::string option_key_text(const std::string& name, const char* word) { return format("%s; %s", name, word); }

VALUE ruby_bytes(const std::string& text) { return rb_str_new(text.data(), static_cast<long>(text.size())); }

// A stored title is UTF-8; one that is not (earlier versions wrote titles back as single bytes) is taken
// byte for byte, so such a model still gives its list.
std::string title_bytes(VALUE value) {
    try {
        return value_to_CString_bytes(value);
    } catch (const ruby_exception&) {
        if (!RB_TYPE_P(value, T_STRING)) throw;
        ZLN_TRACE("cl_report_data::fill_report_fields_array", 0, 0);
        trace("Title is not UTF-8, taken as it is: %s", value_to_CString(value));
        return value_to_CString(value);
    }
}

void read_option(VALUE model, cl_report_field& field, const std::string& name, const option_key& key) {
    VALUE value = cl_ruby::get_skp_attribute_value(model, attribute_definitions_dictionary, option_key_text(name, key.word), Qnil);
    std::visit(
        [&](auto pointer) {
            auto& member = field.*pointer;
            using T = std::decay_t<decltype(member)>;
            if constexpr (std::is_same_v<T, std::string>) {
                if (key.rule == text_rule::title) member = trim_blanks(title_bytes(value));
                else if (key.rule == text_rule::untrimmed) member = value_to_CString(value);
                else member = trim_blanks(value_to_CString(value));
            } else if constexpr (std::is_same_v<T, bool>) {
                member = value_to_bool(value);
            } else if constexpr (std::is_same_v<T, int>) {
                member = cl_ruby::value_to_int(value);
            }
        },
        report_field_member_named(key.member));
}

VALUE option_value(const cl_report_field& field, const option_key& key) {
    return std::visit(
        [&](auto pointer) -> VALUE {
            const auto& member = field.*pointer;
            using T = std::decay_t<decltype(member)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // Written back as it was read, so the next read gives the same bytes.
                return key.rule == text_rule::title ? CString_bytes_to_value(member) : ruby_bytes(member);
            } else if constexpr (std::is_same_v<T, bool>) {
                return bool_to_value(member);
            } else if constexpr (std::is_same_v<T, int>) {
                return int_to_value(member);
            } else {
                return double_to_value(member);
            }
        },
        report_field_member_named(key.member));
}

// A title marked "XXX" is traced with its bytes, to see what the model holds.
void trace_marked_title(const char* method, const char* line_format, const char* label, const std::string& title,
                        int line) {
    if (title.find("XXX") == std::string::npos) return;
    {
        cl_trace trace(__FILE__, line, method, 0, 0);
        trace(line_format, title);
    }
    trace_hex_dump(label, title.data(), title.size(), __FILE__, line, method);
}

void call_model(VALUE model, const char* method, int argc, const VALUE* argv) {
    ID id = rb_intern(method);
    protect([&] { return rb_funcallv(model, id, argc, argv); });
}

}  // namespace

int read_report_fields_from_model(cl_report_data& data) {
    VALUE model = get_active_model();
    int count = cl_ruby::value_to_int(cl_ruby::get_skp_attribute_value(model, attribute_definitions_dictionary, count_key, Qnil));
    for (int k = 0; k < count; ++k) {
        VALUE name_value = cl_ruby::get_skp_attribute_value(model, attribute_definitions_dictionary, format(name_key_format, k), Qnil);
        if (NIL_P(name_value)) continue;
        std::string name = trim_blanks(value_to_CString(name_value));
        cl_report_field field{name};
        for (const auto& key : option_keys) read_option(model, field, name, key);
        trace_marked_title("cl_report_data::fill_report_fields_array", "fill_report_fields_array STITLE: %s",
                           "fill_report_fields_array", field.stitle, __LINE__);
        data.report_fields.add(std::move(field));
    }
    return count;
}

void cl_report_data::save_report_fields_in_sketchup() {
    ZLN_TRACE("cl_report_data::save_report_fields_in_sketchup", 0, 0);
    trace("save_report_fields_in_sketchup");
    trace("IFLDS: %d", report_fields.get_size());
    VALUE model = get_active_model();
    if (NIL_P(model)) {
        trace("No active model: the attribute definitions are not stored");
        return;
    }
    VALUE operation_name = rb_str_new_cstr("save_zln_attr_defs");
    call_model(model, "start_operation", 1, &operation_name);
    try {
        // No key of an earlier state may survive.
        delete_attribute_dictionary(model, attribute_definitions_dictionary);
        int k = 0;
        for (const auto& field : report_fields) {
            if (trim_blanks(field.sname).empty()) continue;
            trace_marked_title("cl_report_data::save_report_fields_in_sketchup", "save_report_fields_in_sketchup: %s",
                               "save_report_fields_in_sketchup", field.stitle, __LINE__);
            for (const auto& key : option_keys) {
                cl_ruby::set_skp_attribute_value(model, attribute_definitions_dictionary,
                                                 option_key_text(field.sname, key.word), option_value(field, key));
                if (key.word == name_key_follows)
                    cl_ruby::set_skp_attribute_value(model, attribute_definitions_dictionary, format(name_key_format, k),
                                                     ruby_bytes(field.sname));
            }
            ++k;
        }
        cl_ruby::set_skp_attribute_value(model, attribute_definitions_dictionary, count_key, int_to_value(k));
        trace("SET zln_attr_definitions: %s %d", attribute_definitions_dictionary, k);
        call_model(model, "commit_operation", 0, nullptr);
    } catch (...) {
        // A failure part-way must not leave half a dictionary behind in an open operation.
        try {
            call_model(model, "abort_operation", 0, nullptr);
        } catch (const ruby_exception&) {
            trace("Could not abort the operation save_zln_attr_defs");
        }
        throw;
    }
}

}  // namespace zln
