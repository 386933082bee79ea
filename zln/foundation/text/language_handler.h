#pragma once
// The translation table: English texts and their translations, loaded from a translation file by the
// Ruby side and written back to one. Translation itself passes every text through unchanged; the table
// carries the loaded entries and the file's text-size factor.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zln {

class cl_language_handler {
public:
    // Without replace, translations already held (and not empty) are kept.
    bool load_language_file(const std::string& path, bool replace);
    // Entries whose English text holds an application macro are left out.
    bool write_language_file(const std::string& path) const;

    std::string translate(const std::string& text) const;
    std::string translate_c_string(const char* text) const;

    // The translation held for the English text; false when there is none.
    bool lookup(const std::string& english, std::string& translation) const;
    void set_at(const std::string& english, const std::string& translation);
    void remove_all();
    size_t size() const { return entries_.size(); }
    // English text and translation, in the order the texts were first stored.
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
    std::unordered_map<std::string, size_t> index_;
};

// The one table of the process.
cl_language_handler& language_handler();

// True when the trimmed text holds a macro that the edition's macro expansion replaces.
bool is_application_macro_text(const std::string& text);

}  // namespace zln
