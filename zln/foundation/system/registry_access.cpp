/*
 * Reads and writes typed registry values named by one textual path. A reader splits the path into
 * root, key path and value name, opens the key for query and falls back to the caller's default or
 * false when a step fails. The int, double and byte-block readers share locate_value and run
 * inside guarded_read, while texts go through cl_registry_result with its fixed buffer. Writers
 * end in write_registry_value, which returns the failed step as a value that its callers turn into
 * messages; texts under the maker's own key go to the INI store instead.
 */
#include "zln/foundation/system/registry_access.h"

#include <cstring>
#include <optional>

#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

using platform::registry_access;
using platform::registry_key;
using platform::registry_status;

// Shared by the calls of set_registry_string_data: once one failure has been shown as an error,
// later ones are traced at the lower kind until reset_registry_report_flag clears this.
bool string_report_given = false;  // a failed text write has been shown as an error already

// A path cut at its first backslash: "HKEY_CURRENT_USER\Software\A\v" gives current_user, the word
// "HKEY_CURRENT_USER" and the rest "Software\A\v". The word is kept because messages print it.
struct root_and_rest {
    registry_root root;
    std::string word;
    std::string rest;
};

// Splits off the root word, tracing (kind 1) a path without a backslash or with an unknown root.
std::optional<root_and_rest> split_root(const std::string& path, const char* method) {
    auto slash = path.find('\\');
    if (slash == std::string::npos || slash == 0) {
        ZLN_TRACE(method, 1, 0);
        trace("Cannot parse registry key %s - Key must contain a backslash", path);
        return std::nullopt;
    }
    std::string word = path.substr(0, slash);
    // The comparison is exact, so a short form such as "HKCU" or a lower-case root is refused.
    if (word != "HKEY_LOCAL_MACHINE" && word != "HKEY_CURRENT_USER") {
        ZLN_TRACE(method, 1, 0);
        trace("Registry key must start with HKEY: %s", path);
        return std::nullopt;
    }
    return root_and_rest{word == "HKEY_LOCAL_MACHINE" ? registry_root::local_machine : registry_root::current_user, word,
                         path.substr(slash + 1)};
}

// Splits a key path from its value name at the last backslash, tracing (kind 1) when there is none.
bool split_value_name(const std::string& rest, const std::string& path, const char* method, std::string& key_path,
                      std::string& value_name) {
    // The last backslash counts here: "Software\A\v" gives the key path "Software\A" and the value
    // name "v". A rest without a key, such as "v", is refused, while a trailing backslash passes
    // and leaves the value name empty.
    auto slash = rest.rfind('\\');
    if (slash == std::string::npos || slash == 0) {
        ZLN_TRACE(method, 1, 0);
        trace("Cannot parse registry key %s - Key must contain a backslash", path);
        return false;
    }
    key_path = rest.substr(0, slash);
    value_name = rest.substr(slash + 1);
    return true;
}

struct located_value {
    root_and_rest where;
    registry_key key;
    std::string value_name;
};

// The readers treat bad_path and no_key alike and fall back; a bad path, however, has been traced
// even for a silent caller.
enum class locate_result { located, bad_path, no_key };

// The checks and the key opening shared by the int, double and byte-block readers.
locate_result locate_value(const std::string& path, bool silent, const char* method, located_value& out) {
    auto where = split_root(path, method);
    if (!where) return locate_result::bad_path;
    std::string key_path;
    if (!split_value_name(where->rest, path, method, key_path, out.value_name)) return locate_result::bad_path;
    out.where = *where;
    if (platform::reg_open_key(where->root, key_path, registry_access::query, out.key) != registry_status::ok) {
        if (!silent) {
            ZLN_TRACE(method, 1, 0);
            trace("Cannot locate registry entry: %s: %s", where->word, path);
        }
        return locate_result::no_key;
    }
    return locate_result::located;
}

// May run after a throw at any step, so it cuts the path itself; without a backslash the whole
// path stands in for the root word.
void trace_registry_error(const char* method, const std::string& path) {
    auto slash = path.find('\\');
    ZLN_TRACE(method, 1, 0);
    trace("Registry error: %s: %s", slash == std::string::npos ? path : path.substr(0, slash), path);
}

// Runs a reader's body; anything thrown on the way is traced and gives the fallback.
template <class T, class F>
T guarded_read(const char* method, const std::string& path, T fallback, F&& body) {
    try {
        return body();
    } catch (const fatal_error&) {
        // A fatal_error has to pass this guard; the catch below would turn it into an ordinary
        // default value.
        throw;
    } catch (...) {
        trace_registry_error(method, path);
        return fallback;
    }
}

// The values index the two wording tables below, so a new or moved enumerator needs its row at the
// same position in both.
enum class write_failure { none, no_backslash, first_key, create_key, set_value };

struct write_outcome {
    write_failure failure = write_failure::none;
    std::string name;  // the key or value name that failed
};

// Opens the first key for writing, makes every further key and sets the value.
write_outcome write_registry_value(registry_root root, const std::string& path, std::uint32_t type, const void* data,
                                   std::uint32_t length) {
    auto slash = path.find('\\');
    if (slash == std::string::npos || slash == 0) return {write_failure::no_backslash, ""};
    std::string first = path.substr(0, slash);
    std::string rest = path.substr(slash + 1);
    registry_key key;
    // The first key below the root must exist already: it is only opened, while the later ones are
    // created.
    if (platform::reg_open_key(root, first, registry_access::write, key) != registry_status::ok)
        return {write_failure::first_key, first};
    // Each turn makes one key and moves into it: "Software\A\B\v" opens "Software", makes "A" and
    // then "B", and leaves "v" in rest as the value name. An empty part stops the loop, so after a
    // doubled backslash the remainder, leading backslash included, becomes the value name. A
    // failure halfway leaves the keys already made in place.
    for (auto next = rest.find('\\'); !rest.empty() && next != std::string::npos && next > 0; next = rest.find('\\')) {
        std::string name = rest.substr(0, next);
        rest = rest.substr(next + 1);
        registry_key child;
        if (platform::reg_create_key(key, name, child) != registry_status::ok) return {write_failure::create_key, name};
        key = child;
    }
    if (platform::reg_set_value(key, rest, type, data, length) != registry_status::ok)
        return {write_failure::set_value, rest};
    return {};
}

// How a writer family words each failure: the format, and the reason that fills its second %s. The first
// %s is the path, followed by ": " and the failing name where the row says so.
struct failure_wording {
    const char* format;
    const char* reason;
    bool names_the_part;
};

// Rows follow the order of write_failure. With this table a first key that cannot be opened makes
// the writer answer 0 without a message, even when reporting.
constexpr failure_wording data_writer_wording[] = {
    {nullptr, nullptr, false},  // none
    {"Cannot parse registry key '%s' - %s", "Key must contain a backslash", false},
    {nullptr, nullptr, false},  // the first key: no message
    {"Cannot create registry key '%s' - %s", "Key value could not be created", true},
    {"Cannot set registry key '%s' - %s", "Value cannot be set", true},
};

constexpr failure_wording string_writer_wording[] = {
    {nullptr, nullptr, false},
    {"Cannot parse registry key: '%s' %s", "Key must contain a backslash", false},
    {"Cannot create registry key: %s:  %s", "nextpiece could not be opened", true},
    {"Cannot create registry key: %s:  %s", "Key value could not be created", true},
    {"Cannot set registry key: %s:  %s", "Value cannot be set", true},
};

void trace_write_failure(const char* method, int kind, const failure_wording& wording, const std::string& path,
                         const write_outcome& outcome) {
    if (!wording.format) return;
    cl_trace failure(__FILE__, __LINE__, method, kind, 0);
    failure(wording.format, wording.names_the_part ? path + ": " + outcome.name : path, wording.reason);
}

// The int, double and byte-block writers below a root: failures are errors when reporting, else silent.
int write_data_value(const char* method, registry_root root, const std::string& path, std::uint32_t type,
                     const void* data, std::uint32_t length, int report) {
    write_outcome outcome = write_registry_value(root, path, type, data, length);
    if (outcome.failure == write_failure::none) return 1;
    if (report) trace_write_failure(method, 2, data_writer_wording[static_cast<int>(outcome.failure)], path, outcome);
    return 0;
}

// Lets a writer that takes a full path reuse its twin below a root. The twin receives only the
// rest, so its failure messages show the path without the root word. A bad root gives 0 after
// split_root has traced it, whatever the report argument says.
template <class F>
int with_full_path(const char* method, const std::string& path, F&& twin) {
    auto where = split_root(path, method);
    return where ? twin(where->root, where->rest) : 0;
}

}  // namespace

void reset_registry_report_flag() { string_report_given = false; }

// Reads into the fixed buffer, so a value larger than data_size bytes fails the query. For a
// machine path below "SOFTWARE\" a second pass looks in the 32-bit branch when the first finds no
// key or no value. A value of the wrong type ends the search at once, with data, length and type
// holding what was found.
bool cl_registry_result::read_registry_entry(const std::string& path, std::uint32_t expected_type,
                                             const std::string& type_name, bool silent) {
    constexpr const char* method = "cl_registry_result::read_registry_entry";
    // Clears what an earlier read into the same object left: length still holds that read's byte
    // count, and the comparison keeps the clearing inside the buffer.
    std::memset(data, 0, length < data_size ? length : data_size);
    auto where = split_root(path, method);
    if (!where) return false;
    std::string rest = where->rest;
    bool second_pass = where->root == registry_root::local_machine && rest.rfind("SOFTWARE\\", 0) == 0;
    for (int pass = 0; pass < (second_pass ? 2 : 1); ++pass) {
        // The 9 skips "SOFTWARE\", so "SOFTWARE\A\v" becomes "SOFTWARE\WOW6432Node\A\v", where
        // 64-bit Windows keeps the machine settings of 32-bit programs.
        if (pass == 1) rest = "SOFTWARE\\WOW6432Node\\" + rest.substr(9);
        std::string key_path, value_name;
        if (!split_value_name(rest, path, method, key_path, value_name)) return false;
        registry_key key;
        if (platform::reg_open_key(where->root, key_path, registry_access::query, key) != registry_status::ok) {
            if (!silent) {
                ZLN_TRACE(method, 1, 2);
                trace("Cannot locate registry entry: %s", path);
            }
            continue;
        }
        std::uint32_t size = data_size;
        if (platform::reg_query_value(key, value_name, &type, data, &size) != registry_status::ok) continue;
        length = size;
        if (type == expected_type) return true;
        ZLN_TRACE(method, 2, 0);
        trace("Cannot parse registry key - Value is not a %s: %s (%d)", type_name, path, static_cast<int>(type));
        return false;
    }
    return false;
}

std::string get_string_from_registry(const std::string& path, const std::string& default_value, bool silent) {
    cl_registry_result result;
    if (!result.read_registry_entry(path, platform::reg_sz, "CString", silent)) return default_value;
    const char* text = reinterpret_cast<const char*>(result.data);
    // A stored text may come without a terminating zero; strnlen stops at the first zero and does
    // not run past the bytes read.
    return std::string(text, strnlen(text, result.length));
}

// The silent argument hushes just the message about a missing key: a value of another type is
// traced in either case, and a value that cannot be queried gives the default without a trace.
int get_int_from_registry(const std::string& path, int default_value, bool silent) {
    constexpr const char* method = "get_int_from_registry";
    return guarded_read(method, path, default_value, [&] {
        located_value value;
        if (locate_value(path, silent, method, value) != locate_result::located) return default_value;
        unsigned char buffer[4] = {};
        std::uint32_t type = 0, size = sizeof buffer;
        if (platform::reg_query_value(value.key, value.value_name, &type, buffer, &size) != registry_status::ok)
            return default_value;
        if (type != platform::reg_dword) {
            ZLN_TRACE(method, 1, 0);
            trace("Cannot parse registry key - Value is not a DWORD: %s: %s (%d)", value.where.word, path,
                  static_cast<int>(type));
            return default_value;
        }
        std::int32_t number = 0;
        // Copying the bytes keeps the sign: the DWORD 0xFFFFFFFF reads back as -1.
        std::memcpy(&number, buffer, sizeof number);
        return number;
    });
}

// The registry has no floating-point type, so a double is kept as its eight raw bytes in a binary
// value. Unlike in the int reader, a silent call hushes the wrong-type message as well.
double get_double_from_registry(const std::string& path, double default_value, bool silent) {
    constexpr const char* method = "get_double_from_registry";
    return guarded_read(method, path, default_value, [&] {
        located_value value;
        if (locate_value(path, silent, method, value) != locate_result::located) return default_value;
        unsigned char buffer[8] = {};
        std::uint32_t type = 0, size = sizeof buffer;
        // Only a value of exactly eight bytes is a double; a longer one fails the query, a shorter one too.
        if (platform::reg_query_value(value.key, value.value_name, &type, buffer, &size) != registry_status::ok ||
            (type == platform::reg_binary && size != sizeof buffer)) {
            if (!silent) {
                ZLN_TRACE(method, 1, 0);
                trace("Cannot locate registry entry: %s: %s", value.where.word, path);
            }
            return default_value;
        }
        if (type != platform::reg_binary) {
            if (!silent) {
                ZLN_TRACE(method, 1, 0);
                trace("Cannot parse registry key - Value is not a Double: %s: %s (%d)", value.where.word, path,
                      static_cast<int>(type));
            }
            return default_value;
        }
        double number = 0;
        std::memcpy(&number, buffer, sizeof number);
        return number;
    });
}

bool get_binary_from_registry(const std::string& path, std::vector<unsigned char>& data, bool silent) {
    constexpr const char* method = "get_binary_from_registry";
    data.clear();
    bool found = guarded_read(method, path, false, [&] {
        located_value value;
        if (locate_value(path, silent, method, value) != locate_result::located) return false;
        // The first query has no buffer and only asks for the size; the second fetches the bytes.
        // A value that grew in between fails the second query and counts as not found.
        std::uint32_t type = 0, size = 0;
        if (platform::reg_query_value(value.key, value.value_name, &type, nullptr, &size) != registry_status::ok)
            return false;
        data.resize(size);
        if (platform::reg_query_value(value.key, value.value_name, &type, data.data(), &size) != registry_status::ok) {
            data.clear();
            return false;
        }
        data.resize(size);
        return true;
    });
    // Needed for the throwing path too: when guarded_read gives its fallback, data may still have
    // the size set inside the body.
    if (!found) data.clear();
    return found;
}

int set_registry_int(const std::string& path, int value, int report) {
    return with_full_path("set_registry_int", path,
                          [&](registry_root root, const std::string& rest) { return set_registry_int_data(root, rest, value, report); });
}

int set_registry_double(const std::string& path, double value, int report) {
    return with_full_path("set_registry_double", path, [&](registry_root root, const std::string& rest) {
        return set_registry_double_data(root, rest, value, report);
    });
}

int set_registry_binary(const std::string& path, const void* data, std::uint32_t length, int report) {
    return with_full_path("set_registry_binary", path, [&](registry_root root, const std::string& rest) {
        return set_registry_binary_data(root, rest, data, length, report);
    });
}

int set_registry_int_data(registry_root root, const std::string& path, int value, int report) {
    std::int32_t number = value;
    return write_data_value("set_registry_int_data", root, path, platform::reg_dword, &number, sizeof number, report);
}

int set_registry_double_data(registry_root root, const std::string& path, double value, int report) {
    return write_data_value("set_registry_double_data", root, path, platform::reg_binary, &value, sizeof value, report);
}

int set_registry_binary_data(registry_root root, const std::string& path, const void* data, std::uint32_t length,
                             int report) {
    return write_data_value("set_registry_binary_data", root, path, platform::reg_binary, data, length, report);
}

// A text under the maker's own key skips the registry and ignores the root: just the part after
// the last backslash becomes the key in the INI section "Common", so equal value names under
// different subkeys share one entry. The answer is then 1, as the INI writer returns no result.
// Other texts go to the registry.
int set_registry_string_data(registry_root root, const std::string& path, const std::string& value, int report) {
    constexpr const char* method = "set_registry_string_data";
    auto last = path.rfind('\\');
    if (is_company_registry_path(path) && last != 0) {
        write_string_to_ini_file("Common", last == std::string::npos ? path : path.substr(last + 1), value, "");
        return 1;
    }
    // The terminating zero counts in the length of a registry text: "ab" is stored as three bytes.
    std::string bytes = value + std::string(1, '\0');
    write_outcome outcome =
        write_registry_value(root, path, platform::reg_sz, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (outcome.failure == write_failure::none) return 1;

    if (outcome.failure == write_failure::set_value) {
        ZLN_TRACE(method, 2, 0);
        trace("Cannot set registry key: %s: %s", path + ": " + outcome.name, "Value cannot be set");
    }
    // The first failure while reporting is shown as an error; every later one is only traced.
    int kind = (report == 1 && !string_report_given) ? 2 : 1;
    // Set only when an error is shown, so a failure with report 0 does not use up the one error.
    if (kind == 2) string_report_given = true;
    trace_write_failure(method, kind, string_writer_wording[static_cast<int>(outcome.failure)], path, outcome);
    return 0;
}

}  // namespace zln
