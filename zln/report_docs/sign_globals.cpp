/*
 * Holds the defaults of a sign's placement, names its work files and moves the renderer's settings
 * between the profile and the globals. Two tables, both filled from one list of values, drive the
 * reading and the writing, so the two directions cover the same entries. Integers are copied as
 * they are, while byte values live in the globals as hexadecimal text. Writing belongs before the
 * renderer runs and reading after it.
 */
#include "zln/report_docs/sign_globals.h"

#include <vector>

#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/skp_ruby/methods/hex_encode.h"

namespace zln {
namespace {

struct int_value {
    const char* section;
    const char* key;
    const char* global;
};
// hex_name goes to both the encoder and the decoder, so text made under one name is read back
// under the same one. error_text may hold two %s, for section and key in that order, or none.
struct byte_value {
    const char* section;
    const char* key;
    const char* global;
    const char* hex_name;
    const char* error_text;
};

// The list is included twice, each time with the macro for one kind of row defined. A row added
// there takes part in reading and writing without a change here.
constexpr int_value int_values[] = {
#define ZLN_SIGN_PROFILE_INT(section, key, global) {section, key, global},
#include "zln/report_docs/sign_profile_values.def"
};
constexpr byte_value byte_values[] = {
#define ZLN_SIGN_PROFILE_BYTES(section, key, global, hex_name, error_text) {section, key, global, hex_name, error_text},
#include "zln/report_docs/sign_profile_values.def"
};

cl_global_variable_array& globals() { return global_variables(); }

void report_empty_value(const byte_value& value) {
    ZLN_TRACE("dc_ovdll_rtf_dlg", 2, 0);
    if (std::string(value.error_text).find("%s") != std::string::npos) trace(value.error_text, value.section, value.key);
    else trace("%s", value.error_text);
}

}  // namespace

void preset_sign_globals() {
    auto& g = globals();
    g.preset_global_double("rrtf_sign_offset", 2, 1.0, 0, 0, 0, 0);
    g.preset_global_double("rrtf_prtout_val", 2, 1.0, 0, 0, 0, 0);
    g.preset_global_int("irtf_prtout_unit", 2, 0, 0, 0, 0, 0);
    // edit_sign falls back on the same 4 with unit 1, and on 1 for the printed value, so these
    // defaults and that code should change together.
    g.preset_global_double("rtf_skpout_val", 2, 4.0, 0, 0, 0, 0);
    g.preset_global_int("irtf_skpout_unit", 2, 1, 0, 0, 0, 0);
    g.preset_global_bool("brtf_override_scale", 2, false, 0, 0, 0, 0);
    g.preset_global_bool("brtf_always_face", 2, false, 0, 0, 0, 0);
    g.preset_global_bool("brtf_glue", 2, false, 0, 0, 0, 0);
    g.preset_global_int("irtf_sign_orientation", 2, 1, 0, 0, 0, 0);
}

std::string sign_work_file(const std::string& sign_name, const char* extension) {
    return format("%sRTF_%s%s", with_trailing_separator(get_temporary_directory()), make_plain_file_name_word(sign_name),
                  extension);
}

bool is_same_sign_file(const std::string& a, const std::string& b) {
    return to_lower_ascii(trim_blanks(a)) == to_lower_ascii(trim_blanks(b));
}

void write_sign_settings_to_profile() {
    // The check runs over all byte values before the first write, so the integers are not written
    // for a sign that lacks one of its layouts.
    for (const auto& value : byte_values)
        if (globals().get_global_String(value.global, 0, 0).empty()) return;
    for (const auto& value : int_values)
        write_profile_int(value.section, value.key, globals().get_global_int(value.global, 0, 0));
    for (const auto& value : byte_values) {
        cl_hex_encode decoder;
        std::string text = globals().get_global_String(value.global, 0, 0);
        int count = decoder.decode_hex_string(value.hex_name, text.c_str());
        // Text that decodes to nothing leaves the profile's present value in place.
        if (count > 0) write_profile_binary(value.section, value.key, decoder.get_bytes(), static_cast<std::uint32_t>(count));
    }
}

void read_sign_settings_from_profile() {
    for (const auto& value : int_values) globals().set_global_int(value.global, get_profile_int(value.section, value.key, 0, true), 0);
    // Cleared first, so a value that is absent or empty in the profile does not keep the previous
    // sign's text. It stays "", which later makes write_sign_settings_to_profile stop before
    // writing.
    for (const auto& value : byte_values) globals().set_global_String(value.global, "", 0);
    for (const auto& value : byte_values) {
        std::vector<unsigned char> bytes;
        if (!get_profile_binary(value.section, value.key, bytes, true)) continue;
        if (bytes.empty()) {
            report_empty_value(value);
            continue;
        }
        cl_hex_encode encoder;
        globals().set_global_String(
            value.global, encoder.encode_hex_string(value.hex_name, bytes.data(), static_cast<int>(bytes.size())), 0);
    }
}

}  // namespace zln
