// Fallback bodies of the browser operations that its model-material, list and information-panel
// chapters supply: the chapter's own definition replaces the weak one at link time. Until then each
// traces "not built yet" and does nothing.
#include "zln/foundation/trace/trace.h"
#include "zln/materials/material_browser_state.h"
#include "zln/materials/select_material_dlg.h"

namespace zln {
namespace {

void not_built_yet_mbl(const char* name) {
    ZLN_TRACE("cl_select_material_dlg::not_built_yet", 0, 0);
    trace("not built yet: %s", name);
}

}  // namespace

__attribute__((weak)) void cl_material_browser_state::clear_material_info() {
    not_built_yet_mbl("cl_select_material_dlg::clear_material_info");
}
__attribute__((weak)) void cl_material_browser_state::show_current_list_ctrl(int) {
    not_built_yet_mbl("cl_select_material_dlg::show_current_list_ctrl");
}
__attribute__((weak)) int cl_select_material_dlg::OnMaterialListCheckbox(int, int) {
    not_built_yet_mbl("cl_select_material_dlg::OnMaterialListCheckbox");
    return 0;
}
__attribute__((weak)) void cl_select_material_dlg::select_current_material_in_list(int) {
    not_built_yet_mbl("cl_select_material_dlg::select_current_material_in_list");
}

}  // namespace zln
