/*
 * Checks the way of a script call from its options to the text the caller gets. Server address,
 * folder, script name and encoded options make up the URL, an overlong one is shortened, and the
 * tagged lines of the reply are picked out by mode. The server address lies in the process-wide
 * table of globals, so the fixture sets it before each test and empties the table afterwards. The
 * tests of the request code rely on the server working out the same code from the options it
 * receives, and search the trace for values that may not appear there.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "script_server.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/net/php_call.h"

using zln::cl_php;
using zln_test::holds;

namespace {

// Encoding goes byte by byte, so "\xe9" becomes the single escape "%e9". A blank becomes "%20" and
// a plus "%2b", since servers commonly read a bare plus in a query as a blank. The escapes use
// lower-case digits, unlike the request code below.
TEST(OptionValues, AreEncodedSoTheServerReadsThemBack) {
    const std::pair<std::string, std::string> cases[] = {
        {"1 2", "1%202"},
        {"x&y", "x%26y"},
        {"a+b@x.com", "a%2bb%40x.com"},
        {"line\nfeed\ttab\r", "line%0afeed%09tab%0d"},
        {"\"quoted\"", "%22quoted%22"},
        {"del\x7f", "del%7f"},
        {"caf\xe9", "caf%e9"},
        {"#$%/:;<=>[\\]^`{|}~", "%23%24%25%2f%3a%3b%3c%3d%3e%5b%5c%5d%5e%60%7b%7c%7d%7e"},
        {"AZaz09!'()*,-.?_", "AZaz09!'()*,-.?_"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(zln::encode_option_value(text), encoded) << text;
}

// Worked out: 'A' is 0x41, and 0x41 xor 0x01 is 0x40; 'B' is 0x42, and 0x42 xor 0x02 is 0x40 as
// well, hence "4040". A key shorter than the text starts over: with the one byte 0xff, 0x61 0x62
// 0x63 become 9E 9D 9C.
TEST(RequestCode, IsEachByteXorTheKeyByteAsTwoUpperCaseDigits) {
    EXPECT_EQ(zln::make_request_code_with_key("AB", "\x01\x02"), "4040");
    EXPECT_EQ(zln::make_request_code_with_key("abc", "\xff"), "9E9D9C");
    EXPECT_EQ(zln::make_request_code_with_key("", "key"), "");
}

TEST(ServerAddress, DefaultsToTheMakersSite) {
    // A fresh profile, registry and globals table: another test may have stored an address in each.
    zln_test::temp_tree tree;
    zln_test::environment_override env;
    env.set("ZLN_APPDATA", tree.path("appdata"));
    env.set("ZLN_REGISTRY", tree.path("registry"));
    zln::global_variables().remove_all();
    EXPECT_EQ(zln::get_server_address(), "https://www.zelnor-systems.example/");
    // Drops whatever the lookup may have stored in the table, so that later tests do not find it.
    zln::global_variables().remove_all();
}

// The parameter chooses between plain HTTP and TLS. A cl_php is given only a script name, so the
// address it calls has to be set from outside, through the global that SetUp fills.
class ScriptCall : public ::testing::TestWithParam<bool> {
protected:
    static void TearDownTestSuite() { zln_test::stop_shared_script_servers(); }
    void SetUp() override {
        ASSERT_TRUE(server.is_running());
        if (GetParam()) env.set("ZLN_CA_FILE", server.ca_file);
        zln::set_global_String_value(zln::server_address_global, server.url("/"), 0);
    }
    // The table outlives the test; an address left in it would send later calls to a server that
    // may be stopped by then.
    void TearDown() override { zln::global_variables().remove_all(); }

    // Gives the matching lines and not just a yes or no, so that tests can count how often
    // something was traced as well as show that it never was.
    std::vector<std::string> log_lines_holding(const std::string& part) const {
        std::vector<std::string> found;
        for (const auto& line : capture.lines)
            if (holds(line, part)) found.push_back(line);
        return found;
    }

    zln_test::script_server& server = zln_test::shared_script_server(GetParam());
    zln_test::environment_override env;
    zln_test::trace_capture capture;
};

// A tagged line loses its tag and its line feed, and a <br> or <br/> in it becomes one. That is
// why "7" follows "bye" directly and only the error ends in a line feed. Unknown tags are skipped,
// and so is a last line without a line feed. Mode 1 leaves just the errors; the whole reply comes
// back untouched, and its errors are not gathered.
TEST_P(ScriptCall, RepliesGiveTheTaggedLinesOfTheMode) {
    server.set_reply("modes.php", "MSG;Thanks,<br>bye\nRES;7\nERR;late<br/>\nXXX;skip\nMSG;after the last line feed");
    const std::pair<int, std::string> cases[] = {
        {cl_php::mode_results_and_messages, "Thanks,\nbye7*** ERROR: late\n"},
        {cl_php::mode_messages, "Thanks,\nbye*** ERROR: late\n"},
        {1, "*** ERROR: late\n"},
        {cl_php::mode_whole_reply, "MSG;Thanks,<br>bye\nRES;7\nERR;late<br/>\nXXX;skip\nMSG;after the last line feed"},
    };
    for (const auto& [mode, expected] : cases) {
        cl_php call("modes.php");
        EXPECT_EQ(call.call_php_and_get_response(mode), expected) << mode;
        EXPECT_EQ(call.get_error_text(), mode == cl_php::mode_whole_reply ? "" : "*** ERROR: late\n") << mode;
    }
    server.set_reply("one.php", "MSG;no line feed");
    cl_php unfinished("one.php");
    EXPECT_EQ(unfinished.call_php_and_get_response(cl_php::mode_results_and_messages), "");
}

TEST_P(ScriptCall, OptionsTravelInTheQueryOfGetAndPost) {
    for (bool is_post : {false, true}) {
        cl_php call("x.php");
        call.add_option("a", "1 2");
        call.add_option("b", "x&y");
        call.set_post(is_post);
        EXPECT_EQ(call.call_php_and_get_response(cl_php::mode_messages), "ok");
    }
    // set_folder takes the place of the default folder "php" in the path.
    cl_php in_folder("y.php");
    in_folder.set_folder("other");
    in_folder.call_php_and_get_response(cl_php::mode_messages);
    auto log = server.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(holds(log[0], R"("method":"GET","path":"/php/x.php","query":"a=1%202&b=x%26y")")) << log[0];
    EXPECT_TRUE(holds(log[1], R"("method":"POST","path":"/php/x.php","query":"a=1%202&b=x%26y")")) << log[1];
    // The agent text contains )" itself, which would end a plain raw string too early; hence the
    // delimiter x.
    EXPECT_TRUE(holds(log[0], R"x("user-agent":"REDIRI(0.9/;p)")x"));
    EXPECT_TRUE(holds(log[2], R"("path":"/other/y.php")"));
}

TEST_P(ScriptCall, TheRequestCodeAgreesWithTheServerAndNoValueIsTraced) {
    auto send = [&](const std::string& code) {
        cl_php call("send_single_email.php");
        call.set_post(true);
        for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
                 {"name", "Pat"}, {"to_email", "a+b@x.com"}, {"from_email", "me@x.com"}, {"subject", "Hi there"},
                 {"body", "line one\nline two"}, {"valcode", code}})
            call.add_option(name, value);
        return std::make_pair(call.call_php_and_get_response(cl_php::mode_messages), call.get_error_text());
    };
    // The code covers the recipient and the subject joined without a separator, in plain and not
    // in encoded form: 9 + 8 = 17 bytes, so 34 digits.
    std::string code = zln::make_request_code("a+b@x.comHi there");
    EXPECT_EQ(send(code), std::make_pair(std::string("ok"), std::string()));
    // Only the first byte of the code is changed and its length stays 34, so the server has to
    // refuse it for its value. The refusal is both in the response and in the error text.
    EXPECT_EQ(send("00" + code.substr(2)),
              std::make_pair(std::string("*** ERROR: bad request code"), std::string("*** ERROR: bad request code")));
    auto log = server.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(holds(log[0], R"("to_email":"a+b@x.com")")) << log[0];
    EXPECT_TRUE(holds(log[0], R"("body":"line one\nline two")")) << log[0];
    EXPECT_EQ(log_lines_holding("Option: to_email value of 9 characters (13 encoded)").size(), 2u);
    EXPECT_EQ(log_lines_holding("Option: valcode value of 34 characters (34 encoded)").size(), 2u);
    for (const char* secret : {"a+b@x.com", "a%2bb", "line one", "Hi there", "Hi%20there", "Tk4Pz8Qm"})
        EXPECT_TRUE(log_lines_holding(secret).empty()) << secret;
    // The first 12 digits are looked for, so a trace line that held only the beginning of the code
    // would be found too.
    EXPECT_TRUE(log_lines_holding(code.substr(0, 12)).empty());
}

TEST_P(ScriptCall, TheRequestCodeKeyComesFromTheProfile) {
    zln_test::script_server other_key(GetParam(), "Other#Key");
    ASSERT_TRUE(other_key.is_running());
    // SetUp has pointed the certificate and the address at the shared server; both have to be
    // turned to this one, which expects another key.
    if (GetParam()) env.set("ZLN_CA_FILE", other_key.ca_file);
    zln::set_global_String_value(zln::server_address_global, other_key.url("/"), 0);
    std::string profile = zln::get_profile_folder() + "Profile.ini";
    std::filesystem::create_directories(zln::get_profile_folder());
    {
        std::FILE* f = std::fopen(profile.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("[Common]\r\nrequest_code_key=Other#Key\r\n", f);
        // Closing writes the buffered text to the file, so this has to come before
        // make_request_code reads the key. The server's "ok" also shows that the key is not cut at
        // its '#'.
        std::fclose(f);
    }
    cl_php call("send_single_email.php");
    call.add_option("to_email", "t@x");
    call.add_option("subject", "s");
    call.add_option("valcode", zln::make_request_code("t@xs"));
    EXPECT_EQ(call.call_php_and_get_response(cl_php::mode_messages), "ok");
    // Left in place, the file would give its key to the request codes of later tests.
    std::filesystem::remove(profile);
    EXPECT_TRUE(log_lines_holding("Other#Key").empty());
}

// True if two hex digits follow every '%'. A URL ending in "%2" fails the length test: with "a%2",
// at is 1, and 1 + 2 is not below the size of 3. The casts are needed because isxdigit is
// undefined for negative char values.
bool has_whole_escapes(const std::string& url) {
    for (size_t at = url.find('%'); at != std::string::npos; at = url.find('%', at + 1))
        if (at + 2 >= url.size() || !std::isxdigit(static_cast<unsigned char>(url[at + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(url[at + 2])))
            return false;
    return true;
}

TEST_P(ScriptCall, LongUrlsAreCutAroundAnEncodedMarkerBetweenEscapes) {
    const std::string marker = "%0a%0aLONG%20URL%20TRUNCATED...%0a%0a";
    // The length of the URL before the value. It depends on scheme and port, so it is measured
    // here, and the run of 'a', which needs no escapes, then brings the URL to exactly 7999 or
    // 8000 characters.
    size_t base = (server.url("/") + "php/long.php?v=").size();
    for (size_t length : {7999u, 8000u}) {
        cl_php call("long.php");
        call.add_option("v", std::string(length - base, 'a'));
        EXPECT_EQ(call.call_php_and_get_response(cl_php::mode_messages), "ok") << length;
        // 7999 characters pass whole. From 8000 on, 7000 from the front and 900 from the end are
        // kept around the marker of 37, together 7937.
        EXPECT_EQ(call.get_url().size(), length == 7999 ? 7999u : 7000 + marker.size() + 900) << length;
        EXPECT_EQ(holds(call.get_url(), marker), length == 8000) << length;
    }
    EXPECT_EQ(log_lines_holding("REPORT: LONG URL TRUNCATED: 8000 characters cut to 7937").size(), 1u);
    // Blanks encode as "%20": shifting them by one and two characters puts both cuts inside escapes.
    for (size_t before = 0; before < 3; ++before) {
        for (size_t after = 0; after < 3; ++after) {
            cl_php call("long.php");
            // 3000 blanks make 9000 characters when encoded, so all nine URLs are over the limit.
            call.add_option("v", std::string(before, 'a') + std::string(3000, ' ') + std::string(after, 'b'));
            EXPECT_EQ(call.call_php_and_get_response(cl_php::mode_messages), "ok") << before << after;
            EXPECT_TRUE(has_whole_escapes(call.get_url())) << before << after;
            EXPECT_TRUE(holds(call.get_url(), marker));
        }
    }
    auto log = server.requests();
    // Two calls from the first loop and nine from the second. Entry 1 is the URL of 8000
    // characters, in whose logged options the marker's "%0a" shows as \n.
    ASSERT_EQ(log.size(), 11u);
    EXPECT_TRUE(holds(log[1], R"(\n\nLONG URL TRUNCATED...\n\n)")) << log[1].substr(0, 200);
}

// Nothing accepts connections at this port. The error text holds only what a script reports in its
// reply, so it stays empty, and the caller has to ask get_error_code to tell this from an empty
// result.
TEST_P(ScriptCall, AFailedRequestGivesAnEmptyText) {
    zln::set_global_String_value(zln::server_address_global,
                                 "http://127.0.0.1:" + std::to_string(zln_test::refused_port()) + "/", 0);
    cl_php call("x.php");
    EXPECT_EQ(call.call_php_and_get_response(cl_php::mode_whole_reply), "");
    EXPECT_EQ(call.get_error_code(), 7);
    EXPECT_EQ(call.get_error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, ScriptCall, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "https" : "http"; });

}  // namespace
