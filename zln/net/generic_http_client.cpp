/*
 * Sends one HTTP request and keeps the outcome for the caller to read. Request clears the previous
 * results, splits the URL with ParseURL, puts it together again in a complete form and passes it
 * to RequestOfURI, which does the transfer and sorts the reply into success or failure. Body,
 * headers and error code are members that the next Request overwrites, so they have to be read or
 * copied before the object is used again.
 */
#include "zln/net/generic_http_client.h"

#include <cstdlib>
#include <exception>

#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

std::string request_url(const GenericHTTPClient::url_parts& parts) {
    return format("%s://%s:%d%s", parts.scheme, parts.host, static_cast<int>(parts.port),
                  parts.path.empty() ? std::string("/") : parts.path);
}

}  // namespace

// For example "/php/x.php?a=1&b=2" is traced as "/php/x.php?(query of 7 characters)".
std::string path_for_trace(const std::string& path) {
    auto query = path.find('?');
    if (query == std::string::npos) return path;
    return format("%s?(query of %d characters)", path.substr(0, query), static_cast<int>(path.size() - query - 1));
}

GenericHTTPClient::url_parts GenericHTTPClient::ParseURL(const std::string& url) {
    url_parts parts;
    size_t host_start = 0;
    auto colon = url.find(':');
    // A colon counts as the end of a scheme only when a slash follows. In "localhost:8080/a" it
    // introduces the port, and the scheme falls back to http.
    if (colon != std::string::npos && colon + 1 < url.size() && url[colon + 1] == '/') {
        parts.scheme = url.substr(0, colon);
        // The limit matters for a text that ends early: "http:/" has 6 characters, so the host
        // starts at 6 and is empty, where an unlimited start of 7 would make substr throw.
        host_start = colon + 3 < url.size() ? colon + 3 : url.size();
    } else {
        parts.scheme = "http";
    }
    size_t path_start = url.find('/', host_start);
    if (path_start == std::string::npos) path_start = url.size();
    parts.path = url.substr(path_start);
    auto port_colon = url.find(':', host_start);
    if (port_colon != std::string::npos && port_colon < path_start) {
        parts.host = url.substr(host_start, port_colon - host_start);
        parts.port = std::atol(url.substr(port_colon + 1, path_start - port_colon - 1).c_str());
    } else {
        parts.host = url.substr(host_start, path_start - host_start);
        parts.port = parts.scheme == "https" ? 443 : 80;
    }
    return parts;
}

bool GenericHTTPClient::Request(const std::string& url, int method, const std::string& agent) {
    body_.clear();
    headers_.clear();
    error_code_ = 0;
    url_parts parts = ParseURL(url);
    {
        ZLN_TRACE("GenericHTTPClient::Request", 0, 0);
        trace("after ParseURL, szAddress: %s", parts.host);
        trace("after ParseURL, szAgent: %s", agent);
        trace("after ParseURL, szURI: %s", path_for_trace(parts.path));
    }
    // Exceptions from the transfer end here as a plain false. The error code then stays 0, so 0
    // alone does not prove success.
    try {
        return RequestOfURI(request_url(parts), parts, method, agent);
    } catch (const std::exception& e) {
        {
            ZLN_TRACE("GenericHTTPClient::RequestOfURI", 0, 0);
            trace("\nEXCEPTION\n");
        }
        ZLN_TRACE("GenericHTTPClient::RequestOfURI", 2, 0);
        trace("Cannot connect to internet: %s", get_exception_message(e).substr(0, 1024));
    } catch (...) {
        ZLN_TRACE("GenericHTTPClient::RequestOfURI", 2, 0);
        trace("Cannot connect to internet");
    }
    return false;
}

bool GenericHTTPClient::RequestOfURI(const std::string& url, const url_parts& parts, int method,
                                     const std::string& agent) {
    ZLN_TRACE("GenericHTTPClient::RequestOfURI", 0, 0);
    trace("szURI: %s", path_for_trace(parts.path));
    platform::http_request request;
    request.url = url;
    request.is_post = method == method_post;
    request.agent = agent;
    request.headers = {"Accept: */*"};
    if (request.is_post) request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    request.use_http_1_0 = true;
    request.body_cap = buffer_size - 1;
    request.timeouts = timeouts;

    platform::http_reply reply = platform::perform_http_request(request);
    // The headers are stored before the checks, so they can be read for a refused reply too. The
    // body is stored only for a 2xx status.
    headers_ = std::move(reply.raw_headers);
    if (reply.curl_code != 0) {
        error_code_ = reply.curl_code;
        trace("Request failed (%d): %s", reply.curl_code, reply.curl_message);
        return false;
    }
    if (reply.status < 200 || reply.status > 299) {
        error_code_ = static_cast<int>(reply.status);
        trace("Request refused with the status %d", static_cast<int>(reply.status));
        return false;
    }
    body_ = std::move(reply.body);
    // A cut body is still a success; only the trace reports the loss.
    if (reply.is_body_cut) {
        ZLN_TRACE("GenericHTTPClient::read_response", 1, 0);
        trace("The reply body was cut at %d bytes", static_cast<int>(body_.size()));
    }
    return !body_.empty();
}

}  // namespace zln
