// The html box's control: its HTML read and set through the document's save stream.
#include "zln/dialog_runtime/items/item_control_parts.h"

namespace zln {

HRESULT dlg_html_ctrl::get_html(std::string& html) {
    std::string saved;
    HRESULT status = SaveDocument(saved);
    if (FAILED(status)) return status;
    // The save stream begins with a byte-order mark; only the mark is dropped, never text.
    if (saved.rfind("\xEF\xBB\xBF", 0) == 0) saved.erase(0, 3);
    html = std::move(saved);
    return status;
}

HRESULT dlg_html_ctrl::set_html(const std::string& html) { return LoadDocument(html); }

}  // namespace zln
