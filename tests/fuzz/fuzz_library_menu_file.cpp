// Any bytes as the lines of a pop-up menu file and as the arguments of a menu command. Besides the
// absence of faults: the reader answers -1 or the number of entries it holds, and every step of the
// argument parser takes text off the front, so neither can loop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "zln/dialog_language/items/cmenu_values.h"
#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/foundation/trace/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        zln::get_trace_hooks().error_out = [](const std::string&, int) {};
        zln::add_dialog_commands();
        return true;
    }();
    (void)ready;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> lines;
    for (size_t start = 0; start <= bytes.size();) {
        const size_t end = bytes.find('\n', start);
        lines.emplace_back(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    zln::cl_cmenu_values menu;
    const int count = menu.read_menu_lines("tplan_fuzz", lines);
    if (count != -1 && count != static_cast<int>(menu.entries.size())) std::abort();

    // Without a dialog the command line is parsed and refused; the Ruby side is never reached.
    zln::cl_cmenu_values::run_command("dc_fuzz(" + std::string(bytes), nullptr, nullptr);
    std::string quoted(bytes);
    const std::string value = zln::take_quoted_value(quoted);
    if (!bytes.empty() && bytes.front() == '"' && value.size() + quoted.size() + 1 > bytes.size()) std::abort();
    return 0;
}
