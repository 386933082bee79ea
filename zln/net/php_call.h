#pragma once
// Calls of the maker's server scripts: the script name and its options go into the URL, and the reply is
// a text of lines, each beginning with a four-character tag ("RES;", "MSG;", "ERR;").
#include <string>
#include <vector>

#include "platform/net/http_transfer.h"

namespace zln {

struct cl_php_option {
    std::string name;
    std::string value;
};

class cl_php {
public:
    // Reply modes of call_php_and_get_response.
    static constexpr int mode_results_and_messages = 2;
    static constexpr int mode_messages = 3;
    static constexpr int mode_whole_reply = 4;

    explicit cl_php(std::string script) : script_(std::move(script)) {}

    void add_option(const std::string& name, const std::string& value) { options_.push_back({name, value}); }
    void set_folder(const std::string& folder) { folder_ = folder; }
    void set_post(bool is_post) { is_post_ = is_post; }

    // Performs the call; "" when the request failed. Mode 4 gives the whole reply; other modes the
    // tagged lines they take ("ERR;" lines also go to the error text).
    std::string call_php_and_get_response(int mode);

    const std::string& get_url() const { return url_; }
    const std::string& get_reply() const { return reply_; }
    const std::string& get_error_text() const { return error_text_; }
    int get_error_code() const { return error_code_; }

    // Connect and whole-request limits of the HTTP client; tests shorten them.
    platform::http_timeouts timeouts;

private:
    std::string make_url() const;

    std::string script_;
    std::string error_text_;
    std::vector<cl_php_option> options_;
    std::string url_;
    std::string reply_;
    std::string folder_;
    bool is_post_ = false;
    int error_code_ = 0;
};

// Percent-encoding of option values: letters, digits and ! ' ( ) * , - . ? _ stay; every other byte
// becomes '%' and two lower-case hexadecimal digits.
std::string encode_option_value(const std::string& text);

// A URL of 8000 characters or more keeps its first 7000 and its last 900 characters around an encoded
// marker, never cutting an escape apart; a shorter one comes back unchanged.
std::string cut_long_url(const std::string& url);

// The request code that proves a call comes from the library: for each byte of the text, that byte
// XOR the key byte at its place (the key repeated), as two upper-case hexadecimal digits.
std::string make_request_code(const std::string& text);
// The same with the key given (the server side and tests).
std::string make_request_code_with_key(const std::string& text, const std::string& key);

// Developer check of make_request_code: traces the code's length (never the code: with the text it
// gives the key away) and returns the code.
std::string test_code(const std::string& text);

// The base address of the maker's web server, ending in "/": the string global scomm_server_address.
std::string get_server_address();

// The string global that holds the server address.
inline constexpr const char* server_address_global = "scomm_server_address";

}  // namespace zln
