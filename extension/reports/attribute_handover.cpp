// The definitions handed to the extension's Ruby side: one new object of the caller's class per selected
// definition, filled through its attribute writers and pushed onto the caller's array.
#include <string_view>
#include <type_traits>

#include "extension/reports/report_field_members.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "extension/tarn_plan_common.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_out_arguments.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Which definitions a mode hands over.
enum handover_mode : int { all_offered = 0, report_columns = 1, editable = 2, viewable = 3, on_instances = 4 };

struct mode_word {
    std::string_view word;
    handover_mode mode;
    bool refresh_first;
};

// "test" hands over the list as it stands; any word not listed asks for the report's columns.
constexpr mode_word mode_words[] = {
    {"edit", editable, true},       {"view", viewable, true}, {"instance", on_instances, true},
    {"all", all_offered, true},     {"test", all_offered, false},
};
constexpr mode_word other_word = {"", report_columns, true};

const mode_word& find_mode_word(std::string_view word) {
    for (const auto& row : mode_words)
        if (row.word == word) return row;
    return other_word;
}

bool is_selected(const cl_report_field& field, int mode) {
    if (trim_blanks(field.sname).empty()) return false;
    switch (mode) {
    case report_columns: return field.allow_report;
    case editable: return field.allow_edit || field.allow_view;
    case viewable: return field.allow_view;
    case on_instances: return (field.allow_edit || field.allow_view) && field.on_instance;
    default: return field.allow_edit || field.allow_view || field.allow_report;
    }
}

// The members whose writers are called, in the order of the calls.
constexpr std::string_view writers[] = {
    "sname",        "stitle",           "sformat",          "idecimals",   "imin_width",         "blank_if_zero",
    "extend_from",  "show_total",       "do_substitutions", "on_instance", "skip_if",            "no_drill",
    "is_list",      "calculation",      "list_in",          "skip_for_sorting", "suppress_from_report",
    "allow_view",   "allow_edit",       "allow_report",     "alignment",   "multi_line",         "indent_by_level",
};

}  // namespace

void cl_report_field::save_to_ruby_object(VALUE object) const {
    for (auto name : writers) {
        const std::string writer(name);
        std::visit(
            [&](auto pointer) {
                const auto& value = this->*pointer;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>) cl_ruby::set_class_member_CString(object, writer.c_str(), value);
                else if constexpr (std::is_same_v<T, bool>) cl_ruby::set_class_member_bool(object, writer.c_str(), value);
                else if constexpr (std::is_same_v<T, int>) cl_ruby::set_class_member_int(object, writer.c_str(), value);
            },
            report_field_member_named(name));
    }
}

void cl_report_data::save_report_data_to_ruby_class(VALUE array, int mode, VALUE object_class) {
    ZLN_TRACE("cl_report_data::save_report_data_to_ruby_class", 0, 0);
    trace("save_report_data_to_ruby_class: %d", report_fields.get_size());
    static const ID new_id = rb_intern("new");
    // The objects are made first and joined to the array in one step: a failure leaves it as it was.
    VALUE made = protect([] { return rb_ary_new(); });
    auto hand_over = [&](const cl_report_field& field) {
        if (!is_selected(field, mode)) return;
        VALUE object = protect([&] { return rb_funcall(object_class, new_id, 0); });
        field.save_to_ruby_object(object);
        protect([&] { return rb_ary_push(made, object); });
    };
    if (mode == report_columns) {
        // The report order is that of the one list the report is made from.
        auto& common = Tarnplan_Common();
        int count = common.get_sorted_report_field_indexes(true);
        for (int p = 0; p < count; ++p) hand_over(report_fields.element_at(common.sorted_field_indexes.element_at(p)));
    } else {
        for (const auto& field : report_fields) hand_over(field);
    }
    protect([&] { return rb_ary_concat(array, made); });
    RB_GC_GUARD(made);
}

VALUE dll_call_tplan_get_attribute_settings(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_tplan_get_attribute_settings", {
        check_array_to_fill(argv[0], "array");
        check_class_to_instantiate(argv[2], "class");
        std::string word = value_to_CString(argv[1]);
        ZLN_TRACE("Tarnplan_calls::dll_call_tplan_get_attribute_settings", 0, 0);
        trace("dll_call_tplan_get_attribute_settings: %s", word);
        const mode_word& mode = find_mode_word(word);
        auto& data = Tarnplan_Common().report_data;
        if (mode.refresh_first) data.fill_report_fields_array();
        data.save_report_data_to_ruby_class(argv[0], mode.mode, argv[2]);
        return Qtrue;
    });
}

}  // namespace zln
