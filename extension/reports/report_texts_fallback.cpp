// Stands in for the report documents' conversion of the report texts until they supply it: their own
// definition replaces this weak one at link time.
#include "extension/reports/attribute_stores.h"
#include "zln/foundation/trace.h"

namespace zln {

__attribute__((weak)) void convert_report_texts_to_rtf() {
    ZLN_TRACE("convert_report_texts_to_rtf", 0, 0);
    trace("not built yet: convert_report_texts_to_rtf");
}

}  // namespace zln
