#pragma once
// An array whose every index is tested against its size, as the class library's arrays test theirs:
// an index out of range raises invalid_argument_error, which the Ruby call frame and the command runner
// catch like any other failure.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zln {

class invalid_argument_error : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

template <class T>
class checked_array {
public:
    int get_size() const { return static_cast<int>(items_.size()); }
    bool is_empty() const { return items_.empty(); }

    T& element_at(int index) { return items_[checked(index, get_size() - 1)]; }
    const T& element_at(int index) const { return items_[checked(index, get_size() - 1)]; }

    void add(T item) { items_.push_back(std::move(item)); }
    // The index may be the size: the item then goes to the end.
    void insert_at(int index, T item) { items_.insert(items_.begin() + checked(index, get_size()), std::move(item)); }
    void remove_at(int index) { items_.erase(items_.begin() + checked(index, get_size() - 1)); }
    void remove_all() { items_.clear(); }
    void swap_elements(int a, int b) { std::swap(element_at(a), element_at(b)); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    static std::size_t checked(int index, int last) {
        if (index < 0 || index > last)
            throw invalid_argument_error("array index out of range: " + std::to_string(index));
        return static_cast<std::size_t>(index);
    }

    std::vector<T> items_;
};

}  // namespace zln
