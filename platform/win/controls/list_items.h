#pragma once
// Inside the list and combo boxes: their entries (text, item data, selection), kept sorted when the
// control sorts, and the searches of both (prefix or whole text, without case, wrapping round). Texts
// are in the ANSI code page (UTF-8); letter case is ASCII's.
#include <string>
#include <vector>

#include "platform/win/core/win_api.h"

namespace zln::win::detail {

struct list_item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
};

class list_items {
public:
    std::vector<list_item> items;

    int count() const { return static_cast<int>(items.size()); }
    bool valid(long long index) const { return index >= 0 && index < count(); }
    // Sorted: after the entries that compare equal or lower (ASCII, without case); else at the end.
    int add(const std::string& text, bool sorted);
    // At the index (-1: the end); false when the index lies beyond the end.
    int insert(long long index, const std::string& text);
    void remove(int index);
    // The first entry after start (wrapping round to start itself) whose text begins with (or, exact,
    // equals) the text, without case; -1 when none does. start -1 searches from the top.
    int find(long long start, const std::string& text, bool exact) const;
    // The index the selected or focused entry has after an entry was removed at removed (-1 when the
    // entry itself went).
    static int after_removal(int index, int removed);
    // A typed character as the text searched for.
    static std::string character_text(char32_t c);
};

// ASCII comparison without case, as sorting and searching compare entries.
int compare_without_case(const std::string& a, const std::string& b);

}  // namespace zln::win::detail
