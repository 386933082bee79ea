// Fallback bodies of report document operations that a later chapter supplies: the chapter's own
// definition replaces the weak one at link time. Until then each traces "not built yet".
#include "zln/foundation/trace/trace.h"
#include "zln/report_docs/rich_edit_files.h"

namespace zln {

__attribute__((weak)) std::string save_rtf_file(cl_dynamic_dialog*, const std::string&) {
    ZLN_TRACE("save_rtf_file", 0, 0);
    trace("not built yet: %s", "save_rtf_file");
    return {};
}

}  // namespace zln
