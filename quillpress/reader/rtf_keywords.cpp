#include "quillpress/reader/rtf_keywords.h"

#include <array>
#include <string>
#include <unordered_map>

namespace quillpress {
namespace {

constexpr rtf_keyword keywords[] = {
#define RTF_KEYWORD(major, minor, word, name) {rtf_major::major, minor, word},
#include "quillpress/reader/rtf_keywords.def"
#undef RTF_KEYWORD
};

// Built once per process; an earlier entry wins over a later one with the same word.
const std::unordered_map<std::string_view, const rtf_keyword*>& keyword_index() {
    static const auto index = [] {
        std::unordered_map<std::string_view, const rtf_keyword*> map;
        for (const rtf_keyword& k : keywords) map.emplace(k.word, &k);
        return map;
    }();
    return index;
}

}  // namespace

std::span<const rtf_keyword> rtf_keyword_table() { return keywords; }

const rtf_keyword* find_rtf_keyword(std::string_view word) {
    const auto& index = keyword_index();
    auto it = index.find(word);
    return it == index.end() ? nullptr : it->second;
}

}  // namespace quillpress
