#pragma once
// The network stand-in: one HTTP or HTTPS request, or one download to a file, on libcurl. Only http and
// https are spoken, redirects included (at most five); certificates and host names are always checked,
// against the system's authorities or the file that ZLN_CA_FILE names.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zln::platform {

struct http_timeouts {
    long connect_ms = 10000;
    long total_ms = 60000;
};

struct http_request {
    std::string url;
    bool is_post = false;             // a POST; its body is post_body (often empty: the data travels in the URL)
    bool is_head = false;             // a HEAD: only the reply's status and headers travel
    std::string post_body;
    std::string agent;
    std::vector<std::string> headers; // extra header lines without line ends
    bool use_http_1_0 = false;
    std::size_t body_cap = 0;         // bytes kept of the body; 0 keeps all; reading stops once it is full
    http_timeouts timeouts;
};

struct http_reply {
    // 0 when the exchange completed, else libcurl's code (7 refused, 28 timed out, 60 certificate ...).
    int curl_code = 0;
    std::string curl_message;  // libcurl's words for that code, "" on success
    long status = 0;           // the final reply's status, 0 when none arrived
    std::string body;
    bool is_body_cut = false;  // the body had more bytes than the cap; the rest was never read
    std::string raw_headers;   // the final reply's header lines, each ended by CR LF
};

// Performs the request; never throws for network failures (they are in the reply).
http_reply perform_http_request(const http_request& request);

struct download_result {
    int curl_code = 0;
    std::string curl_message;
    long status = 0;
    bool is_done = false;  // the target now holds the complete body of a 2xx reply
    bool is_too_large = false;  // the body (or its announced length) passed the size limit
};

// The reply's Last-Modified header as seconds since 1970 in UTC (negative before 1970); none when the
// headers hold no such line or its date cannot be read.
std::optional<std::int64_t> last_modified_of(const std::string& raw_headers);

// Told the bytes received so far and the total (-1 while it is unknown); false stops the transfer. It is
// called as data arrives and also about once a second while a transfer stalls.
using download_progress = std::function<bool(std::int64_t received, std::int64_t total)>;

// Downloads the URL into a temporary file in the target's folder, renamed over the target only when the
// whole body of a 2xx reply arrived; otherwise the target is untouched and the temporary file removed.
// A fresh copy asks every cache on the way for the origin's current copy. A body longer than max_bytes
// (its Content-Length checked before it is read) ends the download as a failure, as does a progress
// callback answering false (libcurl's code 42).
download_result download_url_to_file(const std::string& url, const std::string& target, bool fresh_copy,
                                     const std::string& agent, std::uint64_t max_bytes,
                                     const http_timeouts& timeouts = {}, const download_progress& progress = {});

// How many libcurl handles are open in this process now (tests prove none is left behind).
int open_http_handle_count();

}  // namespace zln::platform
