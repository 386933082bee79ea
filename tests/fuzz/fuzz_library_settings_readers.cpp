// The readers of settings files, option-globals files and translation files on arbitrary bytes. Two
// properties are checked besides the absence of faults: a text escaped for a settings file reads back
// unchanged (carriage returns aside), and a translation table of single-line texts written out reads
// back as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/globals/option_globals_file.h"
#include "zln/foundation/globals/settings_file.h"
#include "zln/foundation/globals/settings_hooks.h"
#include "zln/foundation/globals/settings_lines.h"
#include "zln/foundation/trace/trace.h"

namespace {

const std::string& work_folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/zln_fuzz_settings_XXXXXX";
        std::string made = mkdtemp(name) ? name : "/tmp";
        for (const char* variable : {"ZLN_APPDATA", "ZLN_LOCALAPPDATA", "ZLN_DOCUMENTS", "ZLN_REGISTRY", "ZLN_TEMP"})
            setenv(variable, made.c_str(), 1);
        // No interpreter runs here: the scripts are not called, and errors go nowhere.
        zln::get_settings_hooks().run_ruby_function = nullptr;
        zln::get_trace_hooks().error_out = [](const std::string&, int) {};
        return made;
    }();
    return folder;
}

void check_escape_round_trip(const std::string& text) {
    std::string without_cr;
    for (char c : text)
        if (c != '\r') without_cr.push_back(c);
    if (zln::unescape_settings_text(zln::escape_settings_text(text)) != without_cr) std::abort();
}

void check_translation_round_trip(const std::string& folder) {
    auto& handler = zln::language_handler();
    auto loaded = handler.entries();
    std::string written = folder + "/written.txt";
    if (!handler.write_language_file(written)) std::abort();
    handler.load_language_file(written, true);
    std::erase_if(loaded, [](const auto& entry) { return zln::is_application_macro_text(entry.first); });
    // Every line of the file is trimmed before its fields are read, so a text that goes on over more
    // than one line may lose blanks at the ends of its lines; only single-line tables must come back.
    for (const auto& [english, translation] : loaded)
        if ((english + translation).find_first_of("\r\n") != std::string::npos) return;
    if (handler.entries() != loaded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = work_folder();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string input = folder + "/input.txt";
    std::ofstream(input, std::ios::binary) << bytes;

    zln::global_variables().remove_all();
    zln::read_tplan_settings(input);
    zln::read_globals_from_settings_file(input);

    zln::language_handler().load_language_file(input, true);
    check_translation_round_trip(folder);
    check_escape_round_trip(bytes);
    return 0;
}
