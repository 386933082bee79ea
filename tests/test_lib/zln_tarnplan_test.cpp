// zln_tarnplan_test: the library as Ruby tests load it: the same objects as ZLN_Tarnplan_20_2010.so,
// plus an accessor that reads the report table back and a call of the attribute refresh that the
// define-attributes dialog's Ruby method makes. Never installed.
#include <ruby.h>

#include "extension/load_set.h"
#include "extension/reports/attribute_stores.h"
#include "extension/tarn_plan_common.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "tests/test_lib/report_table_access.h"
#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_runtime/xlist/xlist_ctrl_data.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/length_unit.h"
#include "zln/foundation/system/locale_record.h"
#include "zln/foundation/text/number_formatting.h"
#include "zln/report_dialogs/report_dialog.h"
#include "zln/report_docs/report_records.h"

extern "C" void Init_ZLN_Tarnplan_20_2010();

namespace {

using namespace zln;

VALUE texts_to_value(const std::vector<std::string>& texts) {
    VALUE array = rb_ary_new();
    for (const auto& text : texts) rb_ary_push(array, CString_to_value(text));
    return array;
}

void set(VALUE hash, const char* key, VALUE value) { rb_hash_aset(hash, rb_str_new_cstr(key), value); }

VALUE field_to_value(const cl_zlreports_field& field) {
    VALUE hash = rb_hash_new();
    set(hash, "name", CString_to_value(field.name));
    set(hash, "title", CString_to_value(field.title));
    set(hash, "type_code", int_to_value(static_cast<int>(field.type_code)));
    set(hash, "decimals", int_to_value(field.decimals));
    set(hash, "min_width", int_to_value(field.min_width));
    set(hash, "extra", CString_to_value(field.extra));
    set(hash, "justification", CString_to_value(field.justification));
    return hash;
}

// The report table, the column count and the row being filled, as a Hash.
VALUE report_table(VALUE) {
    return ZLN_FRAMED("zln_test_report_table", {
        const auto& common = Tarnplan_Common();
        VALUE fields = rb_ary_new();
        for (const auto& field : report_table_test_access::fields(common.zlreports))
            rb_ary_push(fields, field_to_value(field));
        VALUE rows = rb_ary_new();
        for (const auto& row : report_table_test_access::rows(common.zlreports))
            rb_ary_push(rows, texts_to_value(row.values));
        VALUE hash = rb_hash_new();
        set(hash, "fields", fields);
        set(hash, "rows", rows);
        set(hash, "column_count", int_to_value(common.report_column_count));
        set(hash, "current_row", texts_to_value(common.current_report_row.values));
        return hash;
    });
}

// Refreshes the attribute definitions from the model and the Ruby side and stores them again.
VALUE reread_attributes(VALUE) {
    return ZLN_FRAMED("zln_test_reread_attributes", {
        reread_tplan_attributes_in_model();
        return Qtrue;
    });
}

// Sets the user's number and currency conventions from a Hash of the record's text fields (the rest
// keep the values of English (United States)).
VALUE set_locale(VALUE, VALUE fields) {
    return ZLN_FRAMED("zln_test_set_locale", {
        locale_record record;
        auto text = [&](const char* key, std::string& field) {
            VALUE value = rb_hash_aref(fields, rb_str_new_cstr(key));
            if (!NIL_P(value)) field = value_to_CString(value);
        };
        text("decimal_separator", record.decimal_separator);
        text("thousands_separator", record.thousands_separator);
        text("currency_symbol", record.currency_symbol);
        text("currency_decimal_separator", record.currency_decimal_separator);
        text("currency_thousands_separator", record.currency_thousands_separator);
        set_user_locale(record);
        init_currency_format(currency_format());
        return Qtrue;
    });
}

// What the load set left, read without building anything: the state Ruby finds right after require.
VALUE load_state(VALUE) {
    return ZLN_FRAMED("zln_test_load_state", {
        VALUE hash = rb_hash_new();
        set(hash, "globals", int_to_value(static_cast<int>(global_variables().size())));
        set(hash, "commands", int_to_value(dialog_command_table().size()));
        set(hash, "command_rows", int_to_value(static_cast<int>(dialog_command_rows().size())));
        set(hash, "commands_ready", dialog_command_table().command_table_ready ? Qtrue : Qfalse);
        const auto& edition = current_application();
        set(hash, "display_name", CString_to_value(edition.display_name));
        set(hash, "vendor", CString_to_value(edition.vendor));
        set(hash, "appl_number", int_to_value(edition.appl_number));
        set(hash, "unit", int_to_value(get_length_unit().unit));
        VALUE messages = rb_hash_new();
        for (const char* name : {WM_XCOMBOLIST_VK_RETURN_NAME, WM_XCOMBOLIST_VK_ESCAPE_NAME, WM_XCOMBOLIST_KEYDOWN_NAME,
                                 WM_XCOMBOLIST_LBUTTONUP_NAME, WM_XLISTCTRL_COMBO_SELECTION_NAME,
                                 WM_XLISTCTRL_CHECKBOX_CLICKED_NAME, WM_XLISTCTRL_RADIOBOX_CLICKED_NAME})
            set(messages, name, int_to_value(static_cast<int>(xlist_message(name))));
        set(hash, "messages", messages);
        VALUE numbers = rb_ary_new();
        for (const auto& row : load_set_rows()) rb_ary_push(numbers, int_to_value(row.number));
        set(hash, "rows", numbers);
        set(hash, "built_again", int_to_value(build_load_set()));
        return hash;
    });
}

// The report dialog as the library last left it: whether one is open, the model's pages and 3D-PDF
// buttons it read, and the model view picture it had saved.
VALUE report_dialog_state(VALUE) {
    return ZLN_FRAMED("zln_test_report_dialog_state", {
        VALUE hash = rb_hash_new();
        const auto& shared = get_pdf_shared_arrays();
        set(hash, "open", get_open_report_dialog() ? Qtrue : Qfalse);
        set(hash, "model_pages", texts_to_value(shared.model_pages));
        VALUE buttons = rb_ary_new();
        for (const auto& b : shared.buttons) {
            VALUE row = texts_to_value({b.label, b.data});
            for (int n : {b.type, b.width, b.height, b.x, b.y}) rb_ary_push(row, int_to_value(n));
            rb_ary_push(buttons, row);
        }
        set(hash, "buttons", buttons);
        set(hash, "saved_model_image_path", CString_to_value(saved_model_image_path()));
        return hash;
    });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void Init_zln_tarnplan_test() {
    Init_ZLN_Tarnplan_20_2010();
    VALUE klass = rb_const_get(rb_cObject, rb_intern("ZLN_Tarnplan"));
    rb_define_method(klass, "zln_test_report_table", RUBY_METHOD_FUNC(report_table), 0);
    rb_define_method(klass, "zln_test_reread_attributes", RUBY_METHOD_FUNC(reread_attributes), 0);
    rb_define_method(klass, "zln_test_set_locale", RUBY_METHOD_FUNC(set_locale), 1);
    rb_define_method(klass, "zln_test_load_state", RUBY_METHOD_FUNC(load_state), 0);
    rb_define_method(klass, "zln_test_report_dialog_state", RUBY_METHOD_FUNC(report_dialog_state), 0);
}
