// Fallback bodies of saving and loading material styles: the style files' own definitions replace the weak
// ones at link time. Until then each traces "not built yet" and does nothing.
#include "zln/foundation/trace/trace.h"
#include "zln/materials/material_style_files.h"

namespace zln {
namespace {

void not_built_yet_msf(const char* name) {
    ZLN_TRACE("material_style_files::not_built_yet", 0, 0);
    trace("not built yet: %s", name);
}

}  // namespace

__attribute__((weak)) void save_material_style() { not_built_yet_msf("save_material_style"); }
__attribute__((weak)) void save_material_style_files_to_folder(const std::string&, const std::string&,
                                                               const std::string&) {
    not_built_yet_msf("save_material_style_files_to_folder");
}
__attribute__((weak)) bool load_material_style(const std::string&) {
    not_built_yet_msf("load_material_style");
    return false;
}

}  // namespace zln
