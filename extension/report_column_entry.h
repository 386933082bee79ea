#pragma once
// One entry of the report's fixed column table: a text and at most one owned object of the class
// library. Tearing an entry down deletes the object through its virtual destructor, then frees the text.
#include <memory>
#include <string>

namespace zln {

class report_column_object {
public:
    virtual ~report_column_object() = default;
};

struct report_column_entry {
    std::string text;
    // Declared after the text, so it is destroyed first.
    std::unique_ptr<report_column_object> owned;
};

}  // namespace zln
