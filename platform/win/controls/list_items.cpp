/*
 * Keeps the entries of a list in one vector and finds, adds and removes them by index. Sorted
 * adding and searching share one comparison, so they agree on which texts are equal. Indices shift
 * when entries come or go, and callers must adjust those they hold.
 */
#include "platform/win/controls/list_items.h"

#include <algorithm>

#include "platform/text/utf8.h"

namespace zln::win::detail {

int compare_without_case(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Bytes compare as unsigned, so UTF-8 bytes above 127 sort after ASCII.
        int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int list_items::add(const std::string& text, bool sorted) {
    if (!sorted) {
        items.push_back({text});
        return count() - 1;
    }
    // The binary search relies on entries already in order; equal texts keep their order of
    // arrival.
    auto at = std::upper_bound(items.begin(), items.end(), text, [](const std::string& t, const list_item& item) {
        return compare_without_case(t, item.text) < 0;
    });
    auto index = at - items.begin();
    items.insert(at, list_item{text});
    return static_cast<int>(index);
}

int list_items::insert(long long index, const std::string& text) {
    if (index < 0 || index == count()) {
        items.push_back({text});
        return count() - 1;
    }
    if (index > count()) return -1;
    items.insert(items.begin() + index, list_item{text});
    return static_cast<int>(index);
}

void list_items::remove(int index) {
    if (valid(index)) items.erase(items.begin() + index);
}

int list_items::find(long long start, const std::string& text, bool exact) const {
    int n = count();
    if (n == 0) return -1;
    // Starts after start and ends on it: from 2 among 5 entries the order is 3, 4, 0, 1, 2.
    int first = valid(start) ? static_cast<int>(start) + 1 : 0;
    for (int step = 0; step < n; ++step) {
        int i = (first + step) % n;
        const std::string& t = items[static_cast<size_t>(i)].text;
        bool matches = exact ? compare_without_case(t, text) == 0
                             : t.size() >= text.size() && compare_without_case(t.substr(0, text.size()), text) == 0;
        if (matches) return i;
    }
    return -1;
}

std::string list_items::character_text(char32_t c) {
    std::string text;
    platform::append_utf8_character(text, c);
    return text;
}

int list_items::after_removal(int index, int removed) {
    if (index == removed) return -1;
    return index > removed ? index - 1 : index;
}

}  // namespace zln::win::detail
