/*
 * Runs HTTP transfers through libcurl, either into a reply held in memory or into a file. Both
 * entry points open an easy handle, apply the shared options, attach callbacks and block in
 * curl_easy_perform. The callbacks work on small context structs on the caller's stack, which must
 * therefore live until the transfer returns. When a callback stops a transfer on purpose it leaves
 * a flag behind, and the entry point uses that flag to tell its own stop from a real write error.
 * A file download goes to a temporary file that takes the target's name only after complete
 * success.
 */
#include "platform/net/http_transfer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <ctime>
#include <string>
#include <string_view>

namespace zln::platform {
namespace {

// Atomic because handles may be opened and closed on several threads at once. Only handles that
// libcurl really created are counted, so the destructor's decrement matches.
std::atomic<int> open_handles{0};

// Raw headers beyond this are dropped: no server can make the client hold unbounded memory.
constexpr std::size_t header_cap = 1 << 20;

// Global setup has to finish before the first easy handle is made. call_once lets simultaneous
// first transfers wait for a single initialisation.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One easy handle, closed on every path out.
class curl_handle {
public:
    curl_handle() {
        init_curl_once();
        handle_ = curl_easy_init();
        if (handle_) ++open_handles;
    }
    ~curl_handle() {
        if (handle_) {
            curl_easy_cleanup(handle_);
            --open_handles;
        }
    }
    // Copying is barred because two owners would clean up the same handle and lower the count
    // twice.
    curl_handle(const curl_handle&) = delete;
    curl_handle& operator=(const curl_handle&) = delete;
    CURL* get() const { return handle_; }

private:
    CURL* handle_ = nullptr;
};

struct header_list_deleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using header_list = std::unique_ptr<curl_slist, header_list_deleter>;

header_list make_header_list(const std::vector<std::string>& lines) {
    curl_slist* list = nullptr;
    for (const auto& line : lines) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        // A failed append returns null but leaves the old list intact, so the result is checked
        // before it replaces list. The lines gathered so far remain owned and are freed with it.
        if (!grown) break;
        list = grown;
    }
    return header_list(list);
}

// The settings every transfer shares: protocols, redirects, certificates, timeouts.
void set_common_options(CURL* curl, const std::string& url, const std::string& agent, const http_timeouts& timeouts) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The limit is repeated for redirects so that a server cannot send the client on to another
    // scheme such as file.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // A sixth redirect ends the transfer with an error, which also breaks redirect loops.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name, in addition to the chain check
    // above.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The variable replaces the default certificate file; set but empty counts as not set.
    if (const char* ca_file = std::getenv("ZLN_CA_FILE"); ca_file && *ca_file)
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connect_ms);
    // The total limit covers the whole transfer, connecting included, so a large download needs a
    // value to match its size.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.total_ms);
    if (!agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
}

struct body_sink {
    std::string* body;
    std::size_t cap;
    bool* is_cut;
};

size_t write_body(char* data, size_t size, size_t count, void* context) {
    auto* sink = static_cast<body_sink*>(context);
    size_t length = size * count;
    // A cap of 0 means no limit. With a cap of 10 and 8 bytes held, a chunk of 5 has room for 2:
    // those are kept and the body is marked as cut. A body that fills the cap exactly is not
    // marked, as only a further byte shows that something was left out.
    size_t room = sink->cap == 0 ? length : (sink->body->size() < sink->cap ? sink->cap - sink->body->size() : 0);
    sink->body->append(data, room < length ? room : length);
    if (room >= length) return length;
    // The caller keeps only a prefix: reading on would only cost time and the server's bytes.
    *sink->is_cut = true;
    return CURL_WRITEFUNC_ERROR;
}

// libcurl passes one complete header line per call, so a status line can be recognised by the
// start of the data.
size_t write_header(char* data, size_t size, size_t count, void* context) {
    auto* headers = static_cast<std::string*>(context);
    size_t length = size * count;
    // A redirect's reply comes first: keep only the headers of the final reply.
    if (length >= 5 && std::string_view(data, 5) == "HTTP/") headers->clear();
    // A line that would pass the cap is left out whole, yet its full length is returned, as any
    // other value would abort the transfer.
    if (headers->size() + length <= header_cap) headers->append(data, length);
    return length;
}

struct file_sink {
    int fd;
    std::uint64_t written;
    std::uint64_t max_bytes;  // 0: no limit
    bool is_too_large;
};

size_t write_file(char* data, size_t size, size_t count, void* context) {
    auto* sink = static_cast<file_sink*>(context);
    int fd = sink->fd;
    size_t length = size * count;
    // Checked before writing, so the file never exceeds the limit: with a limit of 100 and 90
    // written, a chunk of 20 is refused entirely. This catches replies that announce no length or
    // send more than they announced.
    if (sink->max_bytes != 0 && sink->written + length > sink->max_bytes) {
        sink->is_too_large = true;
        return CURL_WRITEFUNC_ERROR;
    }
    sink->written += length;
    // write() may accept only part of the chunk, so the loop goes on from the first byte not yet
    // written.
    for (size_t done = 0; done < length;) {
        ssize_t n = ::write(fd, data + done, length - done);
        if (n <= 0) return 0;  // a short write ends the transfer with a write error
        done += static_cast<size_t>(n);
    }
    return length;
}

// Carries the handle along because report_progress has to ask it for the announced length.
struct progress_context {
    const download_progress* progress;
    CURL* curl;
};

int report_progress(void* context, curl_off_t received_total, curl_off_t received, curl_off_t, curl_off_t) {
    auto* c = static_cast<progress_context*>(context);
    curl_off_t total = received_total;
    if (total <= 0) {
        // 0 means "not known yet" to libcurl; the announced length says -1 when there is none.
        curl_off_t announced = -1;
        if (curl_easy_getinfo(c->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK || announced <= 0)
            announced = -1;
        total = announced;
    }
    // The caller's function gets the bytes received first and the total second, with -1 for an
    // unknown total. Returning false cancels: the 1 given to libcurl aborts the transfer with an
    // error code.
    return (*c->progress)(static_cast<std::int64_t>(received), static_cast<std::int64_t>(total)) ? 0 : 1;
}

// Folds ASCII letters only, independent of the locale, which suits header names since they are
// compared without regard to case.
bool starts_with_no_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// Gives "a" for "a/b.txt" and "." for "b.txt". For "/b.txt" the slash itself must be returned, as
// cutting before it would leave an empty path.
std::string folder_of(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

http_reply perform_http_request(const http_request& request) {
    http_reply reply;
    curl_handle handle;
    CURL* curl = handle.get();
    if (!curl) {
        reply.curl_code = CURLE_FAILED_INIT;
        reply.curl_message = curl_easy_strerror(CURLE_FAILED_INIT);
        return reply;
    }
    set_common_options(curl, request.url, request.agent, request.timeouts);
    // libcurl keeps only a pointer to this list, so it must stay alive until the transfer is over.
    header_list headers = make_header_list(request.headers);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    if (request.use_http_1_0) curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    if (request.is_head) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (request.is_post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The explicit size lets a body containing zero bytes go out whole. libcurl does not copy
        // the data set below, so the request must stay unchanged during the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.post_body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.post_body.data());
    }
    body_sink sink{&reply.body, request.body_cap, &reply.is_body_cut};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, write_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.raw_headers);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    if (code == CURLE_WRITE_ERROR && reply.is_body_cut) code = CURLE_OK;  // stopped on purpose, with the prefix
    // An HTTP error such as 404 still counts as success here, because libcurl is not told to fail
    // on it. Callers have to look at status as well.
    reply.curl_code = code;
    if (code != CURLE_OK) reply.curl_message = curl_easy_strerror(code);
    return reply;
}

download_result download_url_to_file(const std::string& url, const std::string& target, bool fresh_copy,
                                     const std::string& agent, std::uint64_t max_bytes, const http_timeouts& timeouts,
                                     const download_progress& progress) {
    download_result result;
    // The temporary file lies in the target's own folder so that the final rename stays within one
    // file system and replaces the target in one step. mkstemp writes the chosen name back into
    // this string, which the rename and the cleanup use.
    std::string temp = folder_of(target) + "/.download_XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        result.curl_code = CURLE_WRITE_ERROR;
        result.curl_message = curl_easy_strerror(CURLE_WRITE_ERROR);
        return result;
    }
    ::fchmod(fd, 0644);  // a downloaded file is an ordinary file, not a private temporary one
    {
        curl_handle handle;
        CURL* curl = handle.get();
        if (curl) {
            set_common_options(curl, url, agent, timeouts);
            header_list headers;
            // Asks caches along the way for a current copy; the second header is the older form of
            // the same request.
            if (fresh_copy) headers = make_header_list({"Cache-Control: no-cache", "Pragma: no-cache"});
            if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
            file_sink sink{fd, 0, max_bytes, false};
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_file);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
            // An announced length over the limit fails before any of the body is read.
            if (max_bytes != 0)
                curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
            progress_context reporter{&progress, curl};
            // An empty function leaves progress reporting off. Setting the callback is not enough:
            // libcurl calls it only once NOPROGRESS is 0.
            if (progress) {
                curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, report_progress);
                curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &reporter);
                curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            }
            CURLcode code = curl_easy_perform(curl);
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
            // The limit can be hit in two ways: libcurl refuses an announced length, or write_file
            // stops and libcurl reports a plain write error. Both are turned into the same code,
            // so the caller sees one outcome.
            if (sink.is_too_large || code == CURLE_FILESIZE_EXCEEDED) {
                result.is_too_large = true;
                code = CURLE_FILESIZE_EXCEEDED;
            }
            result.curl_code = code;
        } else {
            result.curl_code = CURLE_FAILED_INIT;
        }
    }
    if (result.is_too_large)
        result.curl_message = "larger than the size limit of " + std::to_string(max_bytes) + " bytes";
    else if (result.curl_code != CURLE_OK)
        result.curl_message = curl_easy_strerror(static_cast<CURLcode>(result.curl_code));
    // The data is flushed before the rename, so the target's name does not come to point at
    // contents that failed to reach the disk.
    bool complete = ::fsync(fd) == 0;
    // close() stands first in the condition so that it runs even when fsync failed; the other way
    // round the descriptor would leak.
    complete = ::close(fd) == 0 && complete;
    // The rename is the last operand and runs only if all the others hold. A 404 or a cancelled
    // transfer thus leaves an existing target untouched. After a 404 curl_code is still OK, so
    // is_done is the value that tells success.
    result.is_done = complete && result.curl_code == CURLE_OK && result.status >= 200 && result.status < 300 &&
                     std::rename(temp.c_str(), target.c_str()) == 0;
    if (!result.is_done) ::unlink(temp.c_str());
    return result;
}

// The first matching header decides: if its date cannot be read the result is empty, and later
// lines are not tried.
std::optional<std::int64_t> last_modified_of(const std::string& raw_headers) {
    std::string_view rest(raw_headers);
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a line feed is still examined, after which rest is empty and the
        // loop ends.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!starts_with_no_case(line, "last-modified:")) continue;
        // 14 is the length of "last-modified:"; the two must change together.
        std::string value(line.substr(14));
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        std::time_t when = curl_getdate(value.c_str(), nullptr);
        if (when == -1) return std::nullopt;
        return static_cast<std::int64_t>(when);
    }
    return std::nullopt;
}

int open_http_handle_count() { return open_handles.load(); }

}  // namespace zln::platform
