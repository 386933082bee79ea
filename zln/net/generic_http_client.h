#pragma once
// One HTTP request for the server-script calls: a full URL, GET or POST and an agent in; the body (at
// most 99,999 bytes) and the raw headers of the reply out. Made on the caller's stack for one request;
// every path through Request leaves no network handle open.
#include <string>

#include "platform/net/http_transfer.h"

namespace zln {

class GenericHTTPClient {
public:
    static constexpr int method_get = 1;
    static constexpr int method_post = 2;
    static constexpr std::size_t buffer_size = 100000;  // the body keeps one byte less

    struct url_parts {
        std::string scheme;
        std::string host;
        long port = 0;
        std::string path;  // from the first '/' after the host, query included; "" when there is none
    };

    GenericHTTPClient() = default;
    virtual ~GenericHTTPClient() = default;
    GenericHTTPClient(const GenericHTTPClient&) = delete;
    GenericHTTPClient& operator=(const GenericHTTPClient&) = delete;

    // True when the reply had a 2xx status and a body of at least one byte. Method 2 POSTs with the form
    // content type and an empty body; any other method GETs.
    bool Request(const std::string& url, int method, const std::string& agent);

    const std::string& get_body_text() const { return body_; }
    const std::string& get_header_text() const { return headers_; }
    // libcurl's code of a failed exchange, or the status of a reply outside 200-299; 0 otherwise (also
    // when a 2xx reply came with an empty body).
    int get_error_code() const { return error_code_; }

    static url_parts ParseURL(const std::string& url);

    // Connect and whole-request limits; tests shorten them.
    platform::http_timeouts timeouts;

private:
    bool RequestOfURI(const std::string& url, const url_parts& parts, int method, const std::string& agent);

    std::string body_;
    std::string headers_;
    int error_code_ = 0;
};

// The path as traced: the query, which carries option values, is given by its length only.
std::string path_for_trace(const std::string& path);

}  // namespace zln
