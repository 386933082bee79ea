/*
 * Drives the HTTP client and the download functions against a local script server and compares
 * both ends: what the caller gets back, and what the server logged or the trace recorded. The
 * client tests run twice through one fixture, over plain HTTP and over TLS, against servers that
 * are shared by the suite and stopped after its last test. The certificate and download tests
 * start a server of their own. Requests come first and the server's log is read afterwards, its
 * entries being in the order of the requests. The count of open HTTP handles has to be back at 0
 * after success and failure alike.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/net/http_transfer.h"
#include "script_server.h"
#include "zln/net/generic_http_client.h"

using zln::GenericHTTPClient;
using zln_test::holds;

namespace {

// A URL without a scheme counts as http, and the port follows from the scheme (80 or 443) unless
// one stands after the host. The path keeps its leading slash and its query; where the URL ends
// after the host it is empty, not "/".
TEST(ParseURL, SplitsSchemeHostPortAndPath) {
    struct row {
        const char* url;
        const char* scheme;
        const char* host;
        long port;
        const char* path;
    };
    const row cases[] = {
        {"http://h/php/x.php?a=1", "http", "h", 80, "/php/x.php?a=1"},
        {"https://h/p", "https", "h", 443, "/p"},
        {"h:8080/x", "http", "h", 8080, "/x"},
        {"http://h", "http", "h", 80, ""},
        {"https://h:444", "https", "h", 444, ""},
        {"h", "http", "h", 80, ""},
        {"http://h/a:b", "http", "h", 80, "/a:b"},  // a colon in the path is no port
    };
    for (const auto& c : cases) {
        auto parts = GenericHTTPClient::ParseURL(c.url);
        EXPECT_EQ(parts.scheme, c.scheme) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
        EXPECT_EQ(parts.path, c.path) << c.url;
    }
}

// The parameter chooses the server: false for plain HTTP, true for TLS. Environment override and
// trace capture are members, so each test gets fresh ones, while the server is only a reference to
// one that outlives the test.
class HttpClient : public ::testing::TestWithParam<bool> {
protected:
    // GoogleTest calls this once, after the last test of the suite. Stopping the servers in
    // TearDown instead would take them from the tests still to come.
    static void TearDownTestSuite() { zln_test::stop_shared_script_servers(); }
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a server that did not
        // start gives this one message and not a row of connection errors.
        ASSERT_TRUE(server.is_running());
        // The client accepts the TLS server's certificate only with this CA file; without one the
        // request ends with code 60, as the HttpsClient test shows.
        if (GetParam()) env.set("ZLN_CA_FILE", server.ca_file);
    }
    // The clients are locals of the test body and already destroyed here, so a handle still open
    // was leaked, and the failure is put down to the test that leaked it.
    void TearDown() override { EXPECT_EQ(zln::platform::open_http_handle_count(), 0); }

    zln_test::script_server& server = zln_test::shared_script_server(GetParam());
    zln_test::environment_override env;
    zln_test::trace_capture capture;
};

// The log holds the query as it was sent and the options as the server decoded them. Checking both
// shows that the client passes escapes on as they are, neither decoding "%26" nor encoding it a
// second time.
TEST_P(HttpClient, GetAndPostSendTheFixedHeadersOverHttp10) {
    for (int method : {GenericHTTPClient::method_get, GenericHTTPClient::method_post}) {
        GenericHTTPClient client;
        ASSERT_TRUE(client.Request(server.url("/php/x.php?a=1%202&b=x%26y"), method, "agent/1")) << client.get_error_code();
        EXPECT_EQ(client.get_body_text(), "MSG;ok\n");
        EXPECT_TRUE(holds(client.get_header_text(), " 200 ")) << client.get_header_text();
        EXPECT_TRUE(holds(client.get_header_text(), "\r\n"));
    }
    auto log = server.requests();
    // The server is shared, so a count of exactly 2 also means that no request of an earlier test
    // is in the log. It has to be an ASSERT because log[0] and log[1] are read below.
    ASSERT_EQ(log.size(), 2u);
    for (const auto& line : log) {
        EXPECT_TRUE(holds(line, R"("path":"/php/x.php","query":"a=1%202&b=x%26y")")) << line;
        EXPECT_TRUE(holds(line, R"("options":{"a":"1 2","b":"x&y"})")) << line;
        EXPECT_TRUE(holds(line, R"("version":"1.0")")) << line;
        EXPECT_TRUE(holds(line, R"("accept":"*/*")")) << line;
        EXPECT_TRUE(holds(line, R"("user-agent":"agent/1")")) << line;
    }
    // The entries follow the loop above: GET first, then POST.
    EXPECT_TRUE(holds(log[0], R"("method":"GET")"));
    EXPECT_FALSE(holds(log[0], "content-type"));
    EXPECT_TRUE(holds(log[1], R"("method":"POST")"));
    EXPECT_TRUE(holds(log[1], R"("content-type":"application/x-www-form-urlencoded")"));
    // The POST has no body; its options travel in the query, just as with GET.
    EXPECT_TRUE(holds(log[1], R"("content-length":"0")"));
    // The query carries option values: the trace names its length only.
    EXPECT_TRUE(capture.has_line("szURI: /php/x.php?(query of 15 characters)"));
    // A piece of the query itself is looked for, so a trace line that added the text beside its
    // length would fail here.
    EXPECT_FALSE(capture.has_line("x%26y"));
}

// One number carries two kinds of code: 404 and 500 are the server's status, while 7, 28 and 47
// are curl's codes for a refused connection, a time-out and too many redirects. An empty reply is
// a failure with code 0, so the code alone does not tell success from failure; the answer of
// Request does.
TEST_P(HttpClient, FailuresAnswerFalseWithTheirCode) {
    struct row {
        std::string url;
        int code;
        zln::platform::http_timeouts timeouts;  // short only where the time-out is what fails
    };
    const row cases[] = {
        {server.url("/empty"), 0, {}},  // the exchange worked, but there is nothing to read
        {server.url("/status/404"), 404, {}},
        {server.url("/status/500"), 500, {}},
        {server.url("/stall"), 28, {2000, 1500}},
        {std::string(GetParam() ? "https" : "http") + "://127.0.0.1:" + std::to_string(zln_test::refused_port()) + "/php/x.php", 7, {}},
        {server.url("/redirect/redirect/redirect/redirect/redirect/redirect/php/x.php"), 47, {}},
    };
    for (const auto& c : cases) {
        GenericHTTPClient client;
        // Rows with {} take the default time-outs. The client is new for each row, so no code can
        // be left over from the row before.
        client.timeouts = c.timeouts;
        EXPECT_FALSE(client.Request(c.url, GenericHTTPClient::method_get, "a")) << c.url;
        EXPECT_EQ(client.get_error_code(), c.code) << c.url;
        // The client is still alive at this point, so Request itself has to close its handle on
        // failure and may not leave that to the destructor.
        EXPECT_EQ(zln::platform::open_http_handle_count(), 0);
    }
    // A single redirect is followed to the script, which shows that the last row above fails for
    // its six hops and not for redirecting at all.
    GenericHTTPClient redirected;
    EXPECT_TRUE(redirected.Request(server.url("/redirect/php/x.php"), GenericHTTPClient::method_get, "a"));
    EXPECT_EQ(redirected.get_body_text(), "MSG;ok\n");
}

// The client keeps a prefix and stops reading once it has it, however much the server would send (for
// 30 s: the bound leaves a busy machine room and still tells the two apart).
TEST_P(HttpClient, AnEndlessBodyEndsTheRequestOnceThePrefixIsIn) {
    GenericHTTPClient client;
    auto start = std::chrono::steady_clock::now();
    // A body cut at the limit counts as success, although the server never finished it.
    ASSERT_TRUE(client.Request(server.url("/endless"), GenericHTTPClient::method_get, "a"));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
    EXPECT_EQ(client.get_body_text(), std::string(99999, 'x'));
    EXPECT_TRUE(capture.has_line("REPORT: The reply body was cut at 99999 bytes"));
}

// Tests both sides of the limit: 150000 bytes are cut to 99999 and traced, while a body of exactly
// 99999 bytes fits and leaves no trace line.
TEST_P(HttpClient, ABodyOverTheBufferIsCutAndTraced) {
    GenericHTTPClient client;
    ASSERT_TRUE(client.Request(server.url("/big/150000"), GenericHTTPClient::method_get, "a"));
    EXPECT_EQ(client.get_body_text(), std::string(99999, 'x'));
    EXPECT_TRUE(capture.has_line("REPORT: The reply body was cut at 99999 bytes"));
    // Without this the line of the first request would still be there and fail the last check. The
    // client itself is used again on purpose: the second body has to replace the first, not be
    // added to it.
    capture.clear();
    ASSERT_TRUE(client.Request(server.url("/big/99999"), GenericHTTPClient::method_get, "a"));
    EXPECT_EQ(client.get_body_text().size(), 99999u);
    EXPECT_FALSE(capture.has_line("cut at"));
}

// The generator names the runs, so a failure is reported under "http" or "https" and not under an
// index.
INSTANTIATE_TEST_SUITE_P(PlainAndTls, HttpClient, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "https" : "http"; });

// Code 60 is curl's for a peer certificate that could not be verified. The empty log matters as
// much as the code: the handshake fails before a request is sent, and no second try with the check
// turned off may follow.
TEST(HttpsClient, ACertificateNotTrustedFailsWithoutFallingBack) {
    zln_test::script_server server(true);
    ASSERT_TRUE(server.is_running());
    zln_test::environment_override env;
    env.set("ZLN_CA_FILE", std::nullopt);
    GenericHTTPClient client;
    EXPECT_FALSE(client.Request(server.url("/php/x.php"), GenericHTTPClient::method_get, "a"));
    EXPECT_EQ(client.get_error_code(), 60);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(zln::platform::open_http_handle_count(), 0);
}

TEST(Download, ACompleteReplyReplacesTheTargetAndAFailureLeavesIt) {
    zln_test::script_server server;
    ASSERT_TRUE(server.is_running());
    zln_test::temp_tree target_folder;
    std::string target = target_folder.file("got.txt", "old");
    // The argument true asks for a reply past the caches, which the "no-cache" header below
    // confirms. 1024 is the size limit, well above the 25 bytes of the file.
    auto done = zln::platform::download_url_to_file(server.url("/files/sample.txt"), target, true, "a", 1024);
    EXPECT_TRUE(done.is_done);
    EXPECT_EQ(zln_test::read_bytes(target), "plain file for downloads\n");
    EXPECT_TRUE(holds(server.requests().at(0), R"("cache-control":"no-cache")"));
    // Two ways to fail, a file that cannot be fetched and a reply that does not come in time. The
    // target has to keep the text of the download above, not "old".
    for (const char* path : {"/files/missing.txt", "/stall"}) {
        auto failed = zln::platform::download_url_to_file(server.url(path), target, false, "a", 1024, {2000, 1000});
        EXPECT_FALSE(failed.is_done) << path;
        EXPECT_EQ(zln_test::read_bytes(target), "plain file for downloads\n") << path;
    }
    // The target is the one entry allowed in the folder; a temporary file left by any of the three
    // downloads would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target_folder.root), {}), 1) << "no temporary file stays";
    EXPECT_EQ(zln::platform::open_http_handle_count(), 0);
}

// A server that sends without end, announces 10 GB or drips: each download fails within its limit
// with its reason, the target as it was and no file left beside it. The server would go on for 30 s;
// the bound of 20 s leaves a busy machine room past the limits.
TEST(Download, AHostileServerCannotFillTheDiskOrHoldTheDownload) {
    zln_test::script_server server;
    ASSERT_TRUE(server.is_running());
    struct hostile_case {
        const char* path;
        std::uint64_t max_bytes;
        bool too_large;
        const char* message;
    };
    // The limits are 1 << 20 = 1048576 and 256u << 20 = 268435456 bytes. "/claims" announces
    // 10737418240 bytes, so its length alone gives it away, and "/drip" fails on time, so
    // is_too_large has to stay false for it.
    const hostile_case cases[] = {
        {"/endless", 1 << 20, true, "larger than the size limit of 1048576 bytes"},
        {"/claims/10737418240", 256u << 20, true, "larger than the size limit of 268435456 bytes"},
        {"/drip", 1 << 20, false, "Timeout was reached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new folder for each case, so that the count of files below can only show what this
        // download left behind.
        zln_test::temp_tree target_folder;
        std::string target = target_folder.file("got.txt", "old");
        auto start = std::chrono::steady_clock::now();
        auto result = zln::platform::download_url_to_file(server.url(c.path), target, false, "a", c.max_bytes, {2000, 1500});
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
        EXPECT_FALSE(result.is_done);
        EXPECT_EQ(result.is_too_large, c.too_large);
        EXPECT_EQ(result.curl_message, c.message);
        EXPECT_EQ(zln_test::read_bytes(target), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target_folder.root), {}), 1) << "no partial file";
    }
    EXPECT_EQ(zln::platform::open_http_handle_count(), 0);
}

// HEAD brings the headers only; Last-Modified is read from them as a UTC instant.
TEST(Download, AHeadRequestReadsLastModifiedWithoutTheBody) {
    zln_test::script_server server;
    ASSERT_TRUE(server.is_running());
    zln::platform::http_request head;
    head.url = server.url("/files/sample.txt");
    head.is_head = true;
    auto reply = zln::platform::perform_http_request(head);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.empty());
    auto when = zln::platform::last_modified_of(reply.raw_headers);
    ASSERT_TRUE(when.has_value()) << reply.raw_headers;
    // The expected time is read from the fixture file itself, as its modification time differs
    // from one checkout to the next.
    auto fixture_time = std::filesystem::last_write_time(std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/net/sample.txt");
    // An HTTP date has whole seconds, so the fraction of the file time is dropped. The file clock
    // may count from another epoch, hence to_sys first.
    auto fixture_seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(fixture_time).time_since_epoch()).count();
    EXPECT_EQ(*when, fixture_seconds);
    EXPECT_TRUE(holds(server.requests().at(0), R"("method":"HEAD")"));

    // Header names match in any case, and 00:01:40 after the epoch is 100. The year 1800 gives a
    // negative number beyond 32 bits, a valid instant, so "no date" has to be nullopt and not some
    // special number. A Date header is not taken in place of Last-Modified.
    const std::pair<const char*, std::optional<std::int64_t>> headers[] = {
        {"HTTP/1.1 200 OK\r\nlast-modified: Thu, 01 Jan 1970 00:01:40 GMT\r\n\r\n", 100},
        {"HTTP/1.1 200 OK\r\nLast-Modified: Mon, 01 Jan 1800 00:00:00 GMT\r\n\r\n", -5364662400},
        {"HTTP/1.1 200 OK\r\nLast-Modified: soon\r\n\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\nDate: Thu, 01 Jan 1970 00:01:40 GMT\r\n\r\n", std::nullopt},
    };
    for (const auto& [text, expected] : headers) EXPECT_EQ(zln::platform::last_modified_of(text), expected) << text;
}

// The progress callback hears the announced total, or -1 without one, and stops a stalled transfer.
TEST(Download, ProgressIsToldAndCanStopEvenAStalledTransfer) {
    zln_test::script_server server;
    ASSERT_TRUE(server.is_running());
    zln_test::temp_tree target_folder;
    std::string target = target_folder.path("got.bin");
    struct progress_case {
        const char* path;
        std::int64_t total;
    };
    for (const progress_case& c : {progress_case{"/big/2000000", 2000000}, progress_case{"/trickle/50000", -1}}) {
        std::int64_t last_received = 0, last_total = 0;
        // A size limit of 0 means none: the 2000000 bytes come through.
        auto result = zln::platform::download_url_to_file(server.url(c.path), target, false, "a", 0, {},
                                                          [&](std::int64_t received, std::int64_t total) {
                                                              last_received = received;
                                                              last_total = total;
                                                              return true;
                                                          });
        EXPECT_TRUE(result.is_done) << c.path;
        EXPECT_EQ(last_total, c.total) << c.path;
        // "/trickle/50000" announces no total, so the expected count is the one in its path.
        EXPECT_EQ(last_received, c.total < 0 ? 50000 : c.total) << c.path;
    }
    // The loop above left a finished file here, which would fail the check that the stopped
    // download creates none.
    std::filesystem::remove(target);
    auto start = std::chrono::steady_clock::now();
    int calls = 0;
    auto stopped = zln::platform::download_url_to_file(server.url("/stall"), target, false, "a", 0, {},
                                                       [&](std::int64_t, std::int64_t) {
                                                           // The first call always answers true, and later ones
                                                           // do so until 300 ms have passed since the start.
                                                           // The stop therefore comes in the middle of the
                                                           // stall and not before the transfer has begun.
                                                           return ++calls < 2 || std::chrono::steady_clock::now() - start <
                                                                                     std::chrono::milliseconds(300);
                                                       });
    // The second call comes about a second in; unheard, the stall would last a minute.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
    EXPECT_EQ(stopped.curl_code, 42) << "aborted by the callback";
    EXPECT_FALSE(stopped.is_done);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(zln::platform::open_http_handle_count(), 0);
}

}  // namespace
