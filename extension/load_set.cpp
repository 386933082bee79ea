// The load set. A subsystem adds its object as one row at its number's place (the numbers ascend);
// an object that nothing else reads is not built.
#include "extension/load_set.h"

#include <iterator>

#include "extension/attribute_dialogs/attribute_mapping.h"
#include "extension/reports/preview_face.h"
#include "extension/reports/report_column_table.h"
#include "extension/report_docs/report_folders.h"
#include "extension/tarn_plan_app.h"
#include "extension/tarn_plan_common.h"
#include "zln/components/component_data.h"
#include "zln/components/component_list.h"
#include "zln/components/component_preview_state.h"
#include "zln/skp_ruby/call_core/ruby_lifetime.h"
#include "zln/skp_ruby/call_core/sketchup_classes.h"
#include "zln/dialog_language/parsing/dcl_constants.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_language/parsing/dialog_keywords.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/commands/running_event.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/xlist/xlist_ctrl_data.h"
#include "zln/editions/application_data.h"
#include "zln/editions/application_table.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/text/length_unit.h"
#include "zln/foundation/text/number_formatting.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/saved_views.h"
#include "zln/materials/material_styles.h"
#include "zln/materials/material_textures.h"
#include "zln/report_docs/report_records.h"
#include "zln/report_docs/sign_rtf_data.h"

namespace zln {
namespace {

// Built after every row, so destroyed before any of them: from then on nothing may call into Ruby,
// whose interpreter has already ended.
struct unload_marker {
    // The marker holds no data; what matters is the moment its destructor runs, which is fixed by
    // where build_load_set constructs it.
    ~unload_marker() { mark_ruby_unloaded(); }
};

// A row's lambda typically calls an accessor and drops the result, since the first call is what
// constructs the object. The lambdas capture nothing, so they convert to plain function pointers
// and the table can be constexpr. The numbers have gaps: the last is 47 but there are 39 rows, so
// a number is not an index. An object that another one's destructor uses must stand in an earlier
// row, as it is then destroyed later.
constexpr load_set_row rows[] = {
    {1, "model materials", [] { model_material_list(); }},
    {3, "component preview state", [] { component_preview_state(); }},
    {4, "ready-made component list", [] { lumetra_ready_component_list(); }},
    {5, "sample model list", [] { sample_models_component_list(); }},
    {6, "dictionary attributes", [] { all_dictionary_attributes(); }},
    {7, "mapping tree", [] { map_tree_list(); }},
    {8, "mapping texts", [] {
         // Two objects share this row: the dictionary names are built first and so outlive the
         // second.
         map_dictionary_names();
         map_post_init_done();
     }},
    {9, "product common object", [] { Tarnplan_Common(); }},
    {10, "application object", [] { get_tarn_plan_app(); }},
    {11, "preview face", [] { preview_face(); }},
    {12, "report work folder text", [] { report_work_folder(); }},
    {13, "named-constant table", [] { dcl_constant_table(); }},
    {14, "typed-globals table", [] { global_variables(); }},
    {15, "length-unit setting", [] { get_length_unit(); }},
    {16, "last key text", [] { last_key_text(); }},
    {17, "dialog keyword table", [] { dialog_keyword_table(); }},
    {18, "report column table", [] { report_column_table(); }},
    {19, "dialog-command table", [] { dialog_command_table(); }},
    {20, "rich-text sign data", [] { current_sign_rtf(); }},
    {21, "SketchUp class cache", [] { sketchup_ruby_classes(); }},
    {23, "paragraph style table", [] { report_style_table(); }},
    {26, "current command text", [] { current_command_text(); }},
    {27, "dialog table", [] { dialog_table(); }},
    {28, "current edition", [] { current_application(); }},
    {29, "edition table", [] { application_table(); }},
    {30, "error suppression list", [] { error_suppression_list(); }},
    {31, "dialog loader text", [] { last_requested_dialog_name(); }},
    {33, "material style names", [] { material_style_files(); }},
    {34, "material style tree", [] { material_style_tree_items(); }},
    {36, "three material lists", [] { build_material_lists(); }},
    {37, "saved-view names", [] { saved_view_image_files(); }},
    {38, "saved-view tree", [] { camera_tree_items(); }},
    {40, "currency format", [] { currency_format(); }},
    {42, "translation table", [] { language_handler(); }},
    // Cairo and Pango need no start.
    {43, "image kit start", [] {}},
    {44, "trace output state", [] { trace_state(); }},
    {45, "trace log path", [] { trace_log_path(); }},
    {46, "registered window messages", [] { register_xlist_messages(); }},
    {47, "component tree texts", [] { component_data().tree_texts[0].clear(); }},
};

}  // namespace

// A view of the static table, not a copy; it stays valid as long as the library is loaded.
std::span<const load_set_row> load_set_rows() { return rows; }

// The first call walks the table from top to bottom and answers 39; a second call answers 0 and
// builds nothing.
int build_load_set() {
    static bool built = false;
    if (built) return 0;
    // Set before the loop, so a row that reached this function again would get 0 instead of
    // starting the table over. It also means that a build cut short by an exception is not resumed
    // by a later call.
    built = true;
    for (const auto& row : rows) row.build();
    // Must stay below the loop. A function-local static is constructed when control first reaches
    // it, and statics are destroyed in reverse order, so here it is built last and destroyed
    // first. Above the loop its destructor would run only after the rows' objects had been torn
    // down.
    static unload_marker marker;
    return static_cast<int>(std::size(rows));
}

}  // namespace zln
