/*
 * Fills the hook tables through which lower layers reach the edition record without depending on
 * it. The lambdas capture nothing and call current_application() each time, so they follow a
 * change of edition without being connected again. Reading and writing a field by its enumerator
 * share one mapping, field_member().
 */
#include "zln/editions/edition_hooks.h"

#include <string>

#include "zln/editions/application_data.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Returns a pointer to member rather than a value, so one switch serves both the getter and the
// setter. A new enumerator needs a case here; a value without one gives null, which reads as an
// empty text and makes a write do nothing.
std::string cl_application_data::* field_member(edition_field field) {
    switch (field) {
    case edition_field::folder_name: return &cl_application_data::folder_name;
    case edition_field::vendor: return &cl_application_data::vendor;
    case edition_field::support_folder: return &cl_application_data::support_folder;
    case edition_field::display_name: return &cl_application_data::display_name;
    case edition_field::application_folder: return &cl_application_data::application_folder;
    case edition_field::version_text: return &cl_application_data::version_text;
    case edition_field::build_code: return &cl_application_data::build_code;
    case edition_field::product_code: return &cl_application_data::product_code;
    case edition_field::short_code: return &cl_application_data::short_code;
    case edition_field::version_version: return &cl_application_data::version_version;
    case edition_field::sketchup_version: return &cl_application_data::sketchup_version;
    }
    return nullptr;
}

}  // namespace

void connect_edition_record() {
    auto& hooks = get_application_hooks();
    hooks.edition_text = [](edition_field field) {
        auto member = field_member(field);
        return member ? current_application().*member : std::string();
    };
    hooks.set_edition_text = [](edition_field field, const std::string& value) {
        if (auto member = field_member(field)) current_application().*member = value;
    };
    // Goes through the method, not the field, so the date is worked out and cached on first use; a
    // build_code_error passes on to the hook's caller.
    hooks.version_date_text = [] { return current_application().get_version_date_string(); };

    auto& trace_hooks = get_trace_hooks();
    trace_hooks.edition_display_name = [] { return current_application().display_name; };
    // Gives the version text last stored in the record and does not ask for the application code
    // afresh.
    trace_hooks.application_code = [] { return current_application().version_text; };
    trace_hooks.sketchup_version = [] { return current_application().sketchup_version; };
}

}  // namespace zln
