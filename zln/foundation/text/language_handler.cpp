/*
 * Keeps English texts with their translations in a vector, in the order they were first stored,
 * and a hash index from each English text to its position there. Loading reads a
 * semicolon-separated file line by line and stores through set_at; writing walks the vector and
 * numbers the entries afresh. The index stays right because entries are appended, overwritten in
 * place or removed all together, so code that erased or reordered single entries would have to
 * rebuild it. The translate functions do not look at the table.
 */
#include "zln/foundation/text/language_handler.h"

#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

const std::string size_factor_global = "icomm_translation_size_increase";

// "1000: text": the text after the first ':' (or, without one, after the first blank), trimmed; false
// when the field has neither.
bool entry_text(const std::string& field, std::string& text) {
    // The first ':' cuts, so later ones stay in the text: "1000: Save as: copy" gives "Save as:
    // copy". The blank counts just for a field without a ':'.
    auto cut = field.find(':');
    if (cut == std::string::npos) cut = field.find(' ');
    if (cut == std::string::npos) return false;
    text = trim_blanks(std::string_view(field).substr(cut + 1));
    return true;
}

}  // namespace

cl_language_handler& language_handler() {
    static cl_language_handler handler;
    return handler;
}

bool is_application_macro_text(const std::string& text) {
    static const char* const macros[] = {"%VER%",   "%APPVER%",    "%APPINFO2%", "%VERDATE%",    "%BUILD%",
                                         "%VENDOR%", "%URL%",      "%LOGO%",     "%EXT%",        "%APP%",
                                         "%COPYRIGHT%", "%APPNAME%", "%LIGHTS_URL%", "%COMPUTER%", "%PATH%"};
    std::string trimmed = trim_blanks(text);
    // A macro counts anywhere in the text and in this exact case, so "About %APPNAME%" is found
    // and "%appname%" is not.
    for (const char* macro : macros)
        if (trimmed.find(macro) != std::string::npos) return true;
    return false;
}

bool cl_language_handler::lookup(const std::string& english, std::string& translation) const {
    auto found = index_.find(english);
    // On a miss the caller's translation is left as it was.
    if (found == index_.end()) return false;
    translation = entries_[found->second].second;
    return true;
}

void cl_language_handler::set_at(const std::string& english, const std::string& translation) {
    // The size before the insertion is the position that the new entry will take. For a text
    // already present try_emplace changes nothing, so the entry keeps its place and gets the new
    // translation.
    auto [at, added] = index_.try_emplace(english, entries_.size());
    if (added) entries_.emplace_back(english, translation);
    else entries_[at->second].second = translation;
}

void cl_language_handler::remove_all() {
    entries_.clear();
    index_.clear();
}

std::string cl_language_handler::translate(const std::string& text) const { return text; }

// Building a std::string from a null pointer is undefined, so null becomes the empty text.
std::string cl_language_handler::translate_c_string(const char* text) const { return text ? text : ""; }

bool cl_language_handler::load_language_file(const std::string& path, bool replace) {
    trace_state().show_traces_in_release = true;
    auto& globals = global_variables();
    // Reset before the file is looked at: a failed load, or a file without a Factor line, leaves
    // the factor at 0.
    globals.set_global_int(size_factor_global, 0, 0);
    if (!does_file_exist(path, "", true)) {
        ZLN_TRACE("cl_language_handler::load_language_file", 1, 0);
        trace("Translation file not found: %s", path);
        return false;
    }
    cl_input_file file;
    if (!file.open(path, true, __FILE__, __LINE__)) {
        ZLN_TRACE("cl_language_handler::load_language_file", 1, 0);
        trace("Translation file could not be opened for read: %s", path);
        return false;
    }
    // Emptied only once the file is open, so a missing or unreadable file leaves the old entries
    // in place even with replace.
    if (replace) remove_all();
    std::string line;
    while (file.read_string(line)) {
        line = trim_blanks(line);
        std::string first = file.read_field_csv(line, ';');
        // The first field decides the kind of line: "English" marks the heading, "Factor" carries
        // the text-size factor, and the rest are entries.
        if (first == "English") continue;
        std::string second = file.read_field_csv(line, ';');
        if (first == "Factor") {
            globals.set_global_int(size_factor_global, atoi_text(second), 0);
            continue;
        }
        std::string english, translation;
        // An empty translation is stored, an empty English text is not. "1000: Open;1000:"
        // therefore holds "Open" with no translation, which a later line or load may fill.
        if (!entry_text(first, english) || !entry_text(second, translation) || english.empty()) continue;
        std::string held;
        ZLN_TRACE("cl_language_handler::load_language_file", 0, 0);
        // When a text comes twice, the first non-empty translation wins without replace and the
        // last one wins with it.
        if (!replace && lookup(english, held) && !held.empty()) {
            trace("Already had string: '%s' = '%s', count: %d", english, held, static_cast<int>(size()));
            continue;
        }
        set_at(english, translation);
        trace("New string: '%s' = '%s', count: %d", english, translation, static_cast<int>(size()));
    }
    file.close();
    return true;
}

bool cl_language_handler::write_language_file(const std::string& path) const {
    cl_output_file file;
    if (!file.open(path, 1)) return false;
    try {
        file.write_field_csv("English", true, ';');
        file.write_field_csv("Translated", false, ';');
        file.write_string("\n");
        int number = 1000;
        for (const auto& [english, translation] : entries_) {
            // Skipped before the number is raised, so the numbers written run on from 1000 without
            // gaps. Loading cuts them off again at the ':'.
            if (is_application_macro_text(english)) continue;
            // Joined, not formatted: a text is bytes and may hold any of them.
            std::string prefix = format("%d: ", number);
            file.write_field_csv(prefix + english, true, ';');
            file.write_field_csv(prefix + translation, false, ';');
            file.write_string("\n");
            ++number;
        }
    } catch (const file_error&) {
        // A file cut short is never put in place of the old one.
        file.abandon();
        return false;
    }
    return file.close();
}

}  // namespace zln
