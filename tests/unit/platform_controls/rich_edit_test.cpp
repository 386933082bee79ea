// The rich edit control: streaming in and out, editing, its change notice, and its RTF reader.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "controls_test_support.h"
#include "platform/win/afx/afx_common_controls.h"
#include "platform/win/common_controls/rich_text.h"

namespace zln::win::testing {
namespace {

std::string fixture() {
    std::ifstream in(std::string(ZLN_SOURCE_DIR) + "/tests/unit/platform_controls/fixtures/formatted.rtf", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A stream of 7-byte chunks over a text; fails with 99 at the chunk numbered fail_at (0: never).
struct chunked_stream {
    std::string bytes;
    size_t at = 0;
    int calls = 0;
    int fail_at = 0;

    static DWORD read(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) {
        auto* s = reinterpret_cast<chunked_stream*>(cookie);
        if (++s->calls == s->fail_at) return 99;
        size_t n = std::min<size_t>({7, static_cast<size_t>(count), s->bytes.size() - s->at});
        std::copy_n(s->bytes.data() + s->at, n, buffer);
        s->at += n;
        *done = static_cast<LONG>(n);
        return 0;
    }
    // Takes at most 7 bytes a call, as a small writer would.
    static DWORD write(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) {
        auto* s = reinterpret_cast<chunked_stream*>(cookie);
        if (++s->calls == s->fail_at) return 99;
        LONG n = std::min<LONG>(7, count);
        s->bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        *done = n;
        return 0;
    }
};

// Whether the text stands between an opening tag and the next closing tag in the HTML.
bool is_inside(const std::string& html, const std::string& open, const std::string& close, const std::string& text) {
    for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        size_t end = html.find(close, at + open.size());
        size_t found = html.find(text, at + open.size());
        if (found != std::string::npos && found < end) return true;
    }
    return false;
}

class RichEditTest : public ControlsTest {
public:
    void SetUp() override {
        ControlsTest::SetUp();
        edit = make_control(RICHEDIT_CLASSA, WS_BORDER | ES_MULTILINE | ES_WANTRETURN, {10, 10, 310, 110});
        ASSERT_TRUE(control.Attach(edit));
    }
    void TearDown() override {
        control.Detach();
        ControlsTest::TearDown();
    }
    DWORD stream_in(const std::string& bytes, int format = SF_RTF, int fail_at = 0) {
        chunked_stream s{bytes, 0, 0, fail_at};
        EDITSTREAM es;
        es.dwCookie = reinterpret_cast<DWORD_PTR>(&s);
        es.pfnCallback = chunked_stream::read;
        control.StreamIn(format, es);
        return es.dwError;
    }
    std::string stream_out(int format = SF_RTF, int fail_at = 0, int* calls = nullptr, DWORD* error = nullptr) {
        chunked_stream s{{}, 0, 0, fail_at};
        EDITSTREAM es;
        es.dwCookie = reinterpret_cast<DWORD_PTR>(&s);
        es.pfnCallback = chunked_stream::write;
        control.StreamOut(format, es);
        if (calls) *calls = s.calls;
        if (error) *error = es.dwError;
        return s.bytes;
    }
    HWND edit = nullptr;
    CRichEditCtrl control;
};

TEST_F(RichEditTest, RtfStreamedInSevenBytesAtATimeComesBackIdentical) {
    std::string rtf = fixture();
    ASSERT_EQ(0u, stream_in(rtf));
    EXPECT_EQ(rtf, stream_out());
    EXPECT_EQ(rtf, rich_edit_rtf(edit));
    EXPECT_EQ("Quantities for walls and doors\xa0\x80" "5.\r\nSecond paragraph\vwith a break\tand a tab.", rich_edit_text(edit));
}

TEST_F(RichEditTest, AFailingCallbackStopsTheStream) {
    control.SetWindowText("Kept");
    EXPECT_EQ(99u, stream_in(fixture(), SF_RTF, 3));
    EXPECT_EQ("Kept", rich_edit_text(edit));
    stream_in(fixture());
    int calls = 0;
    DWORD error = 0;
    std::string out = stream_out(SF_RTF, 2, &calls, &error);
    EXPECT_EQ(99u, error);
    EXPECT_EQ(2, calls);
    EXPECT_EQ(7u, out.size());
}

TEST_F(RichEditTest, TypedTextStreamsOutAsRtfThatKeepsTheOldFormats) {
    stream_in(fixture());
    control.SetSel(15, 15);  // before "walls"
    queue_typing("new ");
    SetFocus(edit);
    run_script();
    std::string rtf = stream_out();
    EXPECT_NE(fixture(), rtf);
    std::string path = std::string(::testing::TempDir()) + "/typed.rtf";
    std::ofstream(path, std::ios::binary) << rtf;
    FILE* pipe = popen(("unrtf --html '" + path + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    std::string html;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) html.append(buffer, n);
    pclose(pipe);
    EXPECT_NE(std::string::npos, html.find("Quantities for new ")) << html;
    EXPECT_TRUE(is_inside(html, "<b>", "</b>", "walls")) << html;
    EXPECT_FALSE(is_inside(html, "<b>", "</b>", "new")) << html;
    EXPECT_TRUE(is_inside(html, "<font color=\"#c80000\">", "</font>", "doors")) << html;
    EXPECT_TRUE(is_inside(html, "<i>", "</i>", "Second paragraph")) << html;
}

TEST_F(RichEditTest, ChangesAreToldOnlyWithTheChangeMask) {
    struct edit_kind {
        const char* what;
        std::function<void(RichEditTest&)> act;
    };
    std::vector<edit_kind> kinds = {
        {"typing", [](RichEditTest& t) { SetFocus(t.edit), queue_typing("a"), run_script(); }},
        {"WM_SETTEXT", [](RichEditTest& t) { t.control.SetWindowText("text"); }},
        {"EM_REPLACESEL", [](RichEditTest& t) { t.control.ReplaceSel("more"); }},
    };
    for (LPARAM mask : {ENM_NONE, ENM_CHANGE}) {
        control.SetEventMask(static_cast<DWORD>(mask));
        for (const auto& k : kinds) {
            commands.clear();
            k.act(*this);
            EXPECT_EQ(mask ? 1 : 0, std::count(commands.begin(), commands.end(), EN_CHANGE)) << k.what << " mask " << mask;
        }
    }
}

TEST_F(RichEditTest, ReadOnlyLimitAndSelection) {
    control.SetWindowText("Walls\r\nDoors");
    EXPECT_EQ("Walls\r\nDoors", rich_edit_text(edit));
    char text[64] = "";
    EXPECT_EQ(12, GetWindowText(edit, text, sizeof text));
    control.SetReadOnly(TRUE);
    control.SetSel(0, 0);
    SetFocus(edit);
    queue_typing("x");
    run_script();
    EXPECT_EQ("Walls\r\nDoors", rich_edit_text(edit));
    control.SetReadOnly(FALSE);
    control.LimitText(13);
    control.SetSel(-1, -1);
    queue_typing("abc");
    run_script();
    EXPECT_EQ("Walls\r\nDoorsab", rich_edit_text(edit));
    CHARRANGE range{};
    control.SetSel(0, 5);
    control.GetSel(range);
    EXPECT_EQ(0, range.cpMin);
    EXPECT_EQ(5, range.cpMax);
    control.ReplaceSel("Roofs");
    EXPECT_EQ("Roofs\r\nDoorsab", stream_out(SF_TEXT));
}

TEST(RichTextReader, ReadsTheWordsItKnowsAndSkipsTheRest) {
    struct row {
        const char* rtf;
        std::string text;
    };
    for (const row& r : {
             row{"{\\rtf1 plain}", "plain"},
             row{"{\\rtf1 {\\*\\unknowndest hidden}shown}", "shown"},
             row{"{\\rtf1 {\\stylesheet{\\s0 Normal;}}a\\unknownword b}", "ab"},
             row{"{\\rtf1 caf\\'e9 \\u8364?\\uc2\\u8364xx!}", "caf\xe9 \x80\x80!"},
             row{"{\\rtf1 a\\par b\\line c\\tab d\\par}", "a\rb\vc\td"},
             row{"{\\rtf1 \\{braces\\}\\\\}", "{braces}\\"},
             row{"{\\rtf1 unclosed {group", "unclosed group"},
             row{"{\\rtf1 extra}} closing}", "extra closing"},
             row{"{\\rtf1 \\fs999999999999999 big}", "big"},
         }) {
        EXPECT_EQ(r.text, read_rtf(r.rtf).text()) << r.rtf;
    }
}

TEST(RichTextReader, FormatsComeFromTheTablesAndTheGroupState) {
    rich_text doc = read_rtf(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\froman Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f1\\fs36 A{\\b\\i\\ul B\\ulnone C}\\cf1 D\\plain E}");
    ASSERT_EQ("ABCDE", doc.text());
    struct expected {
        std::string face;
        int half_points;
        bool bold, italic, underline, has_colour;
    };
    std::vector<expected> rows = {{"Times New Roman", 36, false, false, false, false},
                                  {"Times New Roman", 36, true, true, true, false},
                                  {"Times New Roman", 36, true, true, false, false},
                                  {"Times New Roman", 36, false, false, false, true},
                                  {"Arial", 24, false, false, false, false}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const char_format& f = doc.format_at(i);
        EXPECT_EQ(rows[i].face, f.face) << i;
        EXPECT_EQ(rows[i].half_points, f.half_points) << i;
        EXPECT_EQ(rows[i].bold, f.bold) << i;
        EXPECT_EQ(rows[i].italic, f.italic) << i;
        EXPECT_EQ(rows[i].underline, f.underline) << i;
        EXPECT_EQ(rows[i].has_colour, f.has_colour) << i;
    }
    EXPECT_EQ(RGB(255, 0, 0), doc.format_at(3).colour);
    // What the writer writes reads back as the same document.
    rich_text again = read_rtf(write_rtf(doc));
    ASSERT_EQ(doc.text(), again.text());
    for (size_t i = 0; i < doc.size(); ++i) EXPECT_TRUE(doc.format_at(i) == again.format_at(i)) << i;
}

// A fuzzer's finding: a tab inside a face name was written as \tab, which a name cannot hold.
TEST(RichTextReader, FaceNamesWithTabsComeBackWhole) {
    std::ifstream in(std::string(ZLN_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_rich_text_rtf/face_name_with_tab.rtf", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    for (const std::string& rtf : {s.str(), std::string("{\\rtf1{\\fonttbl{\\f0 Ro\tman;}}\\f0 x}")}) {
        rich_text doc = read_rtf(rtf);
        rich_text again = read_rtf(write_rtf(doc));
        ASSERT_EQ(doc.text(), again.text());
        for (size_t i = 0; i < doc.size(); ++i) {
            if (doc.text()[i] != '\r') {
                EXPECT_EQ(doc.format_at(i).face, again.format_at(i).face) << i;
            }
        }
    }
    EXPECT_EQ("Ro\tman", read_rtf(write_rtf(read_rtf("{\\rtf1{\\fonttbl{\\f0 Ro\tman;}}\\f0 x}"))).format_at(0).face);
}

}  // namespace
}  // namespace zln::win::testing
