/*
 * Calls a server script by packing its options into a URL and turns the tagged lines of the reply
 * into result and error text. call_php_and_get_response clears the last call's results, has
 * make_url encode and join the options, sends the request through GenericHTTPClient and filters
 * the reply by mode. Options remain in the object between calls, so a second call sends them
 * again. The request code is not added here: a caller makes it and passes it as an ordinary
 * option.
 */
#include "zln/net/php_call.h"

#include "zln/editions/application_data.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/net/generic_http_client.h"

namespace zln {
namespace {

constexpr const char* agent = "REDIRI(0.9/;p)";
// The encoded marker has 37 characters, so a cut URL has at most 7000 + 37 + 900 = 7937 and stays
// below the limit.
constexpr size_t long_url_length = 8000;
constexpr size_t long_url_head = 7000;
constexpr size_t long_url_tail = 900;

// The server scripts check request codes with the same key; a profile may name another.
constexpr const char* default_request_code_key = "Tk4Pz8Qm";

// The characters that structure a query, such as '&', '=', '%' and '+', are not in the list.
// Encoding them keeps a value from being read as the start of another option.
bool is_copied_in_option_value(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    for (char kept : std::string_view("!'()*,-.?_"))
        if (c == static_cast<unsigned char>(kept)) return true;
    return false;
}

// The high four bits come first: 47 is 0x2F and gives "2F" with upper-case digits.
std::string hex_pair(unsigned value, const char* digits) {
    return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

// Adds the tagged lines the mode takes; the text after the last line feed is not a line.
std::string take_reply_lines(const std::string& reply, int mode, std::string& error_text) {
    std::string result;
    // In mode 3 the reply "MSG;Sent\nERR;No route\n" gives "Sent*** ERROR: No route", and the
    // error text gets only the second part. Lines are joined without a separator; breaks in the
    // result come from the <br> tags.
    for (size_t start = 0, end; (end = reply.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = reply.substr(start, end - start);
        // The tags are replaced after the split, so the new line feeds do not create lines without
        // a tag. It also has to happen before the tag is taken, because that view points into the
        // line's storage.
        replace_in_text(line, "<br/>", "\n");
        replace_in_text(line, "<br>", "\n");
        std::string_view tag = std::string_view(line).substr(0, 4);
        std::string rest = line.size() > 4 ? line.substr(4) : std::string();
        if ((tag == "RES;" && mode == cl_php::mode_results_and_messages) ||
            (tag == "MSG;" && (mode == cl_php::mode_results_and_messages || mode == cl_php::mode_messages))) {
            result += rest;
        } else if (tag == "ERR;") {
            result += "*** ERROR: " + rest;
            error_text += "*** ERROR: " + rest;
        }
    }
    return result;
}

}  // namespace

// "a b&c" becomes "a%20b%26c". Bytes are read as unsigned, so a UTF-8 character of two bytes gives
// two escapes.
std::string encode_option_value(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (is_copied_in_option_value(c)) out.push_back(static_cast<char>(c));
        else out += "%" + hex_pair(c, "0123456789abcdef");
    }
    return out;
}

std::string cut_long_url(const std::string& url) {
    if (url.size() < long_url_length) return url;
    size_t head = long_url_head;
    // An escape is '%' and two digits: a cut moves before or after it.
    if (url[head - 1] == '%') head -= 1;
    else if (url[head - 2] == '%') head -= 2;
    size_t tail = url.size() - long_url_tail;
    if (url[tail - 1] == '%') tail += 2;
    else if (url[tail - 2] == '%') tail += 1;
    std::string cut = url.substr(0, head) + encode_option_value("\n\nLONG URL TRUNCATED...\n\n") + url.substr(tail);
    ZLN_TRACE("cl_php::call_php_and_get_response", 1, 0);
    trace("LONG URL TRUNCATED: %d characters cut to %d", static_cast<int>(url.size()), static_cast<int>(cut.size()));
    return cut;
}

// With text "ABC" and key "12" the third byte meets '1' again: 0x41^0x31, 0x42^0x32 and 0x43^0x31
// give "707072". The code is twice as long as the text.
std::string make_request_code_with_key(const std::string& text, const std::string& key) {
    std::string code;
    code.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char k = key.empty() ? 0 : static_cast<unsigned char>(key[i % key.size()]);
        code += hex_pair(static_cast<unsigned char>(text[i]) ^ k, "0123456789ABCDEF");
    }
    return code;
}

std::string make_request_code(const std::string& text) {
    return make_request_code_with_key(text, get_profile_secret("Common", "request_code_key", default_request_code_key));
}

std::string test_code(const std::string& text) {
    std::string code = make_request_code(text);
    ZLN_TRACE("test_code", 0, 0);
    trace("scoded: >>>(%d characters)<<<<", static_cast<int>(code.size()));
    return code;
}

std::string get_server_address() {
    global_variables().preset_global_String(server_address_global, 2, std::string(maker::web_site) + "/", 0, 0, 0, 0);
    return get_global_String_value(server_address_global, 0, 0);
}

std::string cl_php::make_url() const {
    std::string url = get_server_address() + (folder_.empty() ? "php" : folder_) + "/" + script_;
    ZLN_TRACE("cl_php::call_php_and_get_response", 0, 0);
    for (size_t i = 0; i < options_.size(); ++i) {
        const auto& option = options_[i];
        std::string encoded = encode_option_value(option.value);
        // Values carry addresses, message bodies and request codes: only their size is traced.
        trace("Option: %s value of %d characters (%d encoded)", option.name, static_cast<int>(option.value.size()),
              static_cast<int>(encoded.size()));
        // Only the value is encoded, so an option name must already be fit for a URL. The options
        // keep the order in which they were added, which decides what survives the cut of a long
        // URL.
        url += (i == 0 ? "?" : "&") + option.name + "=" + encoded;
    }
    return cut_long_url(url);
}

std::string cl_php::call_php_and_get_response(int mode) {
    error_text_.clear();
    reply_.clear();
    error_code_ = 0;
    GenericHTTPClient client;
    client.timeouts = timeouts;
    url_ = make_url();
    // The empty result also occurs for a reply without matching lines. Callers tell the two apart
    // by get_reply, which stays empty after a failed request.
    if (!client.Request(url_, is_post_ ? GenericHTTPClient::method_post : GenericHTTPClient::method_get, agent)) {
        error_code_ = client.get_error_code();
        return "";
    }
    reply_ = client.get_body_text();
    if (mode == mode_whole_reply) return reply_;
    return take_reply_lines(reply_, mode, error_text_);
}

}  // namespace zln
