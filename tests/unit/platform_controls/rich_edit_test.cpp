// The rich edit control: streaming in and out, editing, its change notice, and its RTF reader.
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <sstream>

#include "controls_test_support.h"
#include "platform/gfx/window_painting.h"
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
    EXPECT_EQ("Quantities for walls and doors\u00a0\u20ac" "5.\r\nSecond paragraph\vwith a break\tand a tab.", rich_edit_text(edit));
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
             row{"{\\rtf1 caf\\'e9 \\u8364?\\uc2\\u8364xx!}", "caf\u00e9 \u20ac\u20ac!"},
             row{"{\\rtf1 a\\par b\\line c\\tab d\\par}", "a\rb\vc\td"},
             row{"{\\rtf1 \\{braces\\}\\\\}", "{braces}\\"},
             row{"{\\rtf1 unclosed {group", "unclosed group"},
             row{"{\\rtf1 extra}} closing}", "extra closing"},
             row{"{\\rtf1 \\fs999999999999999 big}", "big"},
         }) {
        EXPECT_EQ(r.text, read_rtf(r.rtf).utf8()) << r.rtf;
    }
}

TEST(RichTextReader, FormatsComeFromTheTablesAndTheGroupState) {
    rich_text doc = read_rtf(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\froman Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f1\\fs36 A{\\b\\i\\ul B\\ulnone C}\\cf1 D\\plain E}");
    ASSERT_EQ(u"ABCDE", doc.text());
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


// Whether every byte is 7-bit, as the library's RTF is.
bool is_seven_bit(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// RTF of any script read into the document and written back as 7-bit RTF of a Windows-1252 document:
// \'hh in the document's code page (two bytes a character where the page has them), \uN with \ucN and
// the two halves of a character beyond the basic plane as one character; written as \'hh where
// Windows-1252 has the character and as \uN? otherwise.
TEST(RichTextRoundTrip, TextOfAnyScriptReadsAndWritesBackAsSevenBitRtf) {
    struct row {
        const char* what;
        std::string rtf;
        std::string text;     // UTF-8
        std::string written;  // a piece of what the writer writes
    };
    const row rows[] = {
        {"Cyrillic as \\uN", "{\\rtf1\\ansi\\ansicpg1252 \\u1055?\\u1088?\\u1080?}", "\u041f\u0440\u0438",
         "\\u1055?\\u1088?\\u1080?"},
        {"Cyrillic in code page 1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", "\u041f\u0440\u0438", "\\u1055?\\u1088?\\u1080?"},
        {"Greek in code page 1253", "{\\rtf1\\ansi\\ansicpg1253 \\'c1\\'e8\\'dc\\'ed\\'e1}", "\u0391\u03b8\u03ac\u03bd\u03b1",
         "\\u913?\\u952?\\u940?\\u957?\\u945?"},
        {"Chinese in code page 936, two bytes a character", "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}", "\u4e2d\u6587",
         "\\u20013?\\u25991?"},
        {"Japanese in code page 932, the second byte plain ASCII", "{\\rtf1\\ansi\\ansicpg932 \\'83A}", "\u30a2", "\\u12450?"},
        {"raw bytes above 0x7F are in the code page too", "{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0}", "\u041f\u0440", "\\u1055?\\u1088?"},
        {"an emoji as the two halves", "{\\rtf1 \\u-10179?\\u-8704?!}", "\U0001F600!", "\\u-10179?\\u-8704?!"},
        {"\\uc2 skips two bytes of fallback", "{\\rtf1\\ansi\\ansicpg936\\uc2\\u20013\\'d6\\'d0 x}", "\u4e2d x", "\\u20013? x"},
        {"\\uc0 skips nothing", "{\\rtf1\\uc0\\u1055\\u1088 !}", "\u041f\u0440!", "\\u1055?\\u1088?!"},
        {"a half without its other is the replacement character", "{\\rtf1 \\u-10179?x\\u-8704?}", "\ufffdx\ufffd",
         "\\u-3?x\\u-3?"},
        {"Windows-1252 characters as \\'hh", "{\\rtf1\\ansi caf\\'e9 \\u8364?}", "caf\u00e9 \u20ac", "caf\\'e9 \\'80"},
        {"a byte Windows-1252 leaves unassigned stands for itself", "{\\rtf1\\ansi \\'81}", "\u0081", "\\u129?"},
        {"a byte the code page does not assign", "{\\rtf1\\ansi\\ansicpg1253 \\'aa}", "\ufffd", "\\u-3?"},
        {"a character cut short by its group's end", "{\\rtf1\\ansi\\ansicpg936 {\\'d6}\\'ce\\'c4}", "\ufffd\u6587",
         "\\u-3?\\u25991?"},
        {"the Mac code page", "{\\rtf1\\mac \\'8e}", "\u00e9", "\\'e9"},
        {"a code page the system does not know reads as Windows-1252", "{\\rtf1\\ansi\\ansicpg99999 \\'e9}", "\u00e9", "\\'e9"},
        {"quotes, dashes and the bullet", "{\\rtf1 \\lquote a\\rquote\\ldblquote b\\rdblquote\\endash\\emdash\\bullet}",
         "\u2018a\u2019\u201cb\u201d\u2013\u2014\u2022", "\\'91a\\'92\\'93b\\'94\\'96\\'97\\'95"},
        {"braces and backslashes among the characters", "{\\rtf1 \\u1046?\\{\\\\\\}}", "\u0416{\\}", "\\u1046?\\{\\\\\\}"},
    };
    for (const row& r : rows) {
        rich_text doc = read_rtf(r.rtf);
        EXPECT_EQ(r.text, doc.utf8()) << r.what;
        std::string written = write_rtf(doc);
        EXPECT_TRUE(is_seven_bit(written)) << r.what << ": " << written;
        EXPECT_NE(std::string::npos, written.find("\\ansicpg1252")) << r.what;
        EXPECT_NE(std::string::npos, written.find(r.written)) << r.what << ": " << written;
        EXPECT_EQ(doc.text(), read_rtf(written).text()) << r.what;
    }
    // A face name is read in the code page and written as the text is.
    rich_text named = read_rtf("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 \\'c0\\'f0\\'e8\\'e0\\'eb;}}\\f0 x}");
    EXPECT_EQ("\u0410\u0440\u0438\u0430\u043b", named.format_at(0).face);
    EXPECT_EQ(named.format_at(0).face, read_rtf(write_rtf(named)).format_at(0).face);
}

// The user types in any script: the scripted user types the UTF-8 bytes one WM_CHAR each, and the
// control keeps whole characters, counts them in UTF-16 code units and writes them out as RTF.
TEST_F(RichEditTest, TypedTextOfAnyScriptIsKeptWholeAndCountedInUtf16Units) {
    const std::string typed = "\u041f\u0440\u0438\u0432\u0435\u0442 \u0393\u03b5\u03b9\u03ac \u4e2d\u6587 \U0001F600!";
    SetFocus(edit);
    queue_typing(typed);
    run_script();
    EXPECT_EQ(typed, rich_edit_text(edit));
    CHARRANGE range{};
    control.GetSel(range);
    EXPECT_EQ(18, range.cpMax) << "six, four and two letters, three blanks, the emoji's two halves and the mark";
    std::string rtf = stream_out();
    EXPECT_TRUE(is_seven_bit(rtf)) << rtf;
    EXPECT_NE(std::string::npos, rtf.find("\\u1055?\\u1088?")) << rtf;
    EXPECT_NE(std::string::npos, rtf.find("\\u-10179?\\u-8704?!")) << rtf;
    EXPECT_EQ(typed, read_rtf(rtf).utf8());

    // The caret and Backspace step over the emoji whole.
    queue_key_press(VK_LEFT, 0);
    queue_key_press(VK_LEFT, 0);
    run_script();
    control.GetSel(range);
    EXPECT_EQ(15, range.cpMin);
    queue_typing("\b");
    run_script();
    EXPECT_EQ("\u041f\u0440\u0438\u0432\u0435\u0442 \u0393\u03b5\u03b9\u03ac \u4e2d\u6587\U0001F600!", rich_edit_text(edit));
    queue_key_press(VK_DELETE, 0);
    run_script();
    EXPECT_EQ("\u041f\u0440\u0438\u0432\u0435\u0442 \u0393\u03b5\u03b9\u03ac \u4e2d\u6587!", rich_edit_text(edit));
}

TEST_F(RichEditTest, PositionsNeverPartACharacter) {
    control.SetWindowText("a\U0001F600b");
    struct row {
        long from, to;
        LONG min, max;
    };
    for (const row& r : {row{2, 2, 1, 1}, row{0, 2, 0, 3}, row{2, 4, 1, 4}, row{3, 1, 1, 3}}) {
        control.SetSel(r.from, r.to);
        CHARRANGE range{};
        control.GetSel(range);
        EXPECT_EQ(r.min, range.cpMin) << r.from << "-" << r.to;
        EXPECT_EQ(r.max, range.cpMax) << r.from << "-" << r.to;
    }
    control.SetSel(1, 3);
    EXPECT_EQ("\U0001F600", stream_out(SF_TEXT | SFF_SELECTION));
    control.ReplaceSel("\u0416");
    EXPECT_EQ("a\u0416b", rich_edit_text(edit));
    // The text limit counts code units; an emoji that no longer fits whole is not typed.
    control.LimitText(4);
    control.SetSel(-1, -1);
    SetFocus(edit);
    queue_typing("\U0001F600c");
    run_script();
    EXPECT_EQ("a\u0416bc", rich_edit_text(edit));
}

// WM_CHAR carries an ASCII character, a byte of a UTF-8 character, or a UTF-16 code unit; a byte that
// cannot belong to a UTF-8 character is its Windows-1252 character, so nothing typed is lost.
TEST_F(RichEditTest, CharacterMessagesOfEveryFormMakeWholeCharacters) {
    struct row {
        const char* what;
        std::vector<WPARAM> codes;  // 0: a press of the left arrow key in between
        std::string text;
    };
    const row rows[] = {
        {"a UTF-16 code unit", {0x41F, 0x3A9}, "\u041f\u03a9"},
        {"the two halves of an emoji", {0xD83D, 0xDE00}, "\U0001F600"},
        {"a half without its other", {0xD83D, 'x'}, "\ufffdx"},
        {"UTF-8 bytes one message each", {0xE4, 0xB8, 0xAD}, "\u4e2d"},
        {"a byte that is no UTF-8", {0xE9, 'x'}, "\u00e9x"},
        {"a character cut short by a key", {0xD0, 0, 'x'}, "\u00d0x"},
    };
    for (const row& r : rows) {
        control.SetWindowText("");
        for (WPARAM code : r.codes) {
            if (code) SendMessage(edit, WM_CHAR, code, 0);
            else SendMessage(edit, WM_KEYDOWN, VK_RIGHT, 0);
        }
        EXPECT_EQ(r.text, rich_edit_text(edit)) << r.what;
    }
}

TEST_F(RichEditTest, TextLengthsInBytesForBuffersAndInCharactersOnRequest) {
    control.SetWindowText("\u0416\U0001F600\r\nb");
    EXPECT_EQ(9, GetWindowTextLength(edit)) << "the bytes of the UTF-8 text with its CR LF";
    struct row {
        DWORD flags;
        UINT codepage;
        LRESULT length;
    };
    for (const row& r : {row{GTL_NUMCHARS, CP_ACP, 5}, row{GTL_NUMCHARS | GTL_USECRLF, CP_ACP, 6}, row{GTL_DEFAULT, CP_ACP, 8},
                         row{GTL_DEFAULT, CP_UNICODE_UTF16, 5}, row{GTL_NUMBYTES, CP_UNICODE_UTF16, 10},
                         row{GTL_NUMCHARS | GTL_NUMBYTES, CP_ACP, E_INVALIDARG}}) {
        GETTEXTLENGTHEX how{r.flags, r.codepage};
        EXPECT_EQ(r.length, SendMessage(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0)) << r.flags << " " << r.codepage;
    }
    char small[6];
    EXPECT_EQ(2, GetWindowText(edit, small, sizeof small)) << "the emoji does not fit whole";
    EXPECT_EQ("\u0416", std::string(small));
}

// Two paragraphs in two faces and sizes: "Sample Introduction Text" (24 units) in 12-point Arial, then
// "Second line words" in bold 20-point Times New Roman.
const char* const two_formats = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                                "\\f0\\fs24 Sample Introduction Text\\par\\f1\\fs40\\b Second line words\\b0\\par}";

class RichEditMouseTest : public RichEditTest {
public:
    // Where a position is drawn (the left of its character, the top of its line), in client points.
    POINT place(size_t at) {
        POINT p{};
        SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), static_cast<LPARAM>(at));
        return p;
    }
    POINT screen(POINT client_point) { return screen_of(edit, client_point); }
    std::pair<LONG, LONG> selection() {
        CHARRANGE r{};
        control.GetSel(r);
        return {r.cpMin, r.cpMax};
    }
    std::vector<std::string> pixels_in(COLORREF colour) { return client_pixels_in(edit, colour); }
};

// A click puts the caret at the character boundary nearest to the pointer on the line under it, as the
// text is drawn in its own fonts; beyond a line's end at that end, below the last line at the text's end.
TEST_F(RichEditMouseTest, AClickPutsTheCaretAtTheBoundaryUnderThePointer) {
    stream_in(two_formats);
    POINT first = place(0), second = place(25);
    ASSERT_GT(second.y, first.y + 10) << "the second paragraph on a line of its own";
    struct row {
        const char* what;
        POINT point;
        LONG caret;
    };
    const row rows[] = {
        {"just right of a boundary", {place(7).x + 1, first.y + 5}, 7},
        {"just left of a boundary", {place(20).x - 1, first.y + 5}, 20},
        {"just right of a boundary in the larger font", {place(32).x + 1, second.y + 10}, 32},
        {"before the first character", {0, first.y + 5}, 0},
        {"beyond the first line's end", {290, first.y + 5}, 24},
        {"beyond the second line's end", {290, second.y + 10}, 42},
        {"below the last line", {20, 90}, 42},
    };
    for (const row& r : rows) {
        queue_click_at(screen(r.point));
        run_script();
        EXPECT_EQ(std::make_pair(r.caret, r.caret), selection()) << r.what;
    }
    // The larger font's characters are wider: the same x falls earlier in the second line.
    EXPECT_GT(place(30).x - place(29).x, place(5).x - place(4).x);
}

// The caret and the selection are drawn where the positions are: the caret as a line of the text's
// colour, the selection as a band of the highlight colour from its first character to its end.
TEST_F(RichEditMouseTest, TheCaretAndTheSelectionAreDrawnWhereThePositionsAre) {
    stream_in(two_formats);
    queue_click_at(screen({place(11).x, place(11).y + 5}));
    run_script();
    ASSERT_EQ((std::pair<LONG, LONG>{11, 11}), selection());
    std::vector<std::string> with_caret = pixels_in(RGB(0, 0, 0));
    SetFocus(top);
    std::vector<std::string> without = pixels_in(RGB(0, 0, 0));
    std::set<int> columns;
    for (size_t y = 0; y < with_caret.size(); ++y)
        for (size_t x = 0; x < with_caret[y].size(); ++x)
            if (with_caret[y][x] != without[y][x]) columns.insert(static_cast<int>(x));
    EXPECT_EQ(std::set<int>{place(11).x}, columns) << "the caret stands before the eleventh character only while focused";

    SetFocus(edit);
    control.SetSel(7, 19);  // "Introduction"
    std::vector<std::string> band = pixels_in(GetSysColor(COLOR_HIGHLIGHT));
    int y = place(7).y + 1;  // above the letters
    size_t left = band[y].find('#'), right = band[y].rfind('#');
    ASSERT_NE(std::string::npos, left);
    EXPECT_EQ(place(7).x, static_cast<int>(left));
    EXPECT_EQ(place(19).x - 1, static_cast<int>(right));
    EXPECT_EQ(std::string::npos, band[place(25).y + 3].find('#')) << "nothing of the second line is selected";
}

// A click beyond the end of a wrapped line puts the caret at that end, which is also where the next
// line begins; it shows at the end of the clicked line, and typing goes there.
TEST_F(RichEditMouseTest, AClickBeyondAWrappedLineShowsTheCaretAtItsEnd) {
    control.SetWindowText("Walls and doors come first, each with its price, then windows and roofs.");
    size_t second = 0;  // where the second line begins
    for (size_t i = 1; i < 60 && !second; ++i)
        if (place(i).y > place(0).y) second = i;
    ASSERT_GT(second, 10u) << "the text wraps";
    queue_click_at(screen({292, place(0).y + 5}));
    run_script();
    ASSERT_EQ((std::pair<LONG, LONG>{LONG(second), LONG(second)}), selection());
    std::vector<std::string> with_caret = pixels_in(RGB(0, 0, 0));
    SetFocus(top);
    std::vector<std::string> without = pixels_in(RGB(0, 0, 0));
    std::set<int> rows, columns;
    for (size_t y = 0; y < with_caret.size(); ++y)
        for (size_t x = 0; x < with_caret[y].size(); ++x)
            if (with_caret[y][x] != without[y][x]) rows.insert(static_cast<int>(y)), columns.insert(static_cast<int>(x));
    ASSERT_EQ(1u, columns.size());
    EXPECT_GT(*columns.begin(), place(second - 1).x) << "right of the line's last character";
    EXPECT_LT(*rows.rbegin(), place(second).y) << "on the first line, not at the second's start";
    SetFocus(edit);
    queue_typing("X");
    run_script();
    EXPECT_EQ(second, rich_edit_text(edit).find('X'));
}

// A drag, a Shift+click, a double click, Ctrl+A and the Shift+arrow keys select as a user expects.
TEST_F(RichEditMouseTest, SelectionsByMouseAndKeys) {
    control.SetWindowText("Walls and doors, windows.\r\nRoof tiles");
    auto at = [&](size_t i) { return screen({place(i).x + 1, place(i).y + 5}); };
    POINT under{place(2).x, place(26).y + 5};
    auto below = static_cast<LONG>(SendMessage(edit, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&under)));
    ASSERT_GT(below, 26);
    struct row {
        const char* what;
        std::function<void()> act;
        LONG min, max;
    };
    const std::vector<row> rows = {
        {"a drag across two words", [&] { queue_left_button_down_at(at(6)); queue_mouse_move(at(15)); queue_left_button_up_at(at(15)); }, 6, 15},
        {"a drag backwards onto the next line", [&] { queue_left_button_down_at(at(30)); queue_mouse_move(at(10)); queue_left_button_up_at(at(10)); }, 10, 30},
        {"a Shift+click after a click", [&] { queue_click_at(at(3)); queue_click_at(at(22), key_shift); }, 3, 22},
        {"a double click on a word", [&] { queue_double_click_at(at(12)); }, 10, 15},
        {"a double click on the comma", [&] { queue_double_click_at(at(15)); }, 15, 16},
        {"Ctrl+A", [&] { queue_click_at(at(4)); queue_key_press('A', key_control); }, 0, 36},
        {"Shift+Right twice", [&] { queue_click_at(at(6)); queue_key_press(VK_RIGHT, key_shift); queue_key_press(VK_RIGHT, key_shift); }, 6, 8},
        {"Shift+Left back over the anchor", [&] { queue_click_at(at(6)); queue_key_press(VK_RIGHT, key_shift); for (int i = 0; i < 3; ++i) queue_key_press(VK_LEFT, key_shift); }, 4, 6},
        {"Shift+End", [&] { queue_click_at(at(30)); queue_key_press(VK_END, key_shift); }, 30, 36},
        {"Shift+Down to the same x on the next line", [&] { queue_click_at(at(2)); queue_key_press(VK_DOWN, key_shift); }, 2, below},
        {"Right collapses a selection to its end", [&] { queue_double_click_at(at(12)); queue_key_press(VK_RIGHT); }, 15, 15},
    };
    for (const row& r : rows) {
        control.SetSel(0, 0);
        r.act();
        run_script();
        EXPECT_EQ(std::make_pair(r.min, r.max), selection()) << r.what;
    }
}

// Typing replaces the selection in the format of the text it replaces, or of the character before the
// caret (at the start of the text, of the first character); Backspace and Delete take a selection away.
TEST_F(RichEditMouseTest, TypingReplacesTheSelectionInItsFormat) {
    // The dialog's font, 8 points, is the control's default format.
    HFONT font = CreateFont(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Liberation Sans");
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    struct row {
        const char* what;
        std::function<void()> act;
        std::string text;
        size_t typed_at;  // where the typed "NEW" stands in the result, in its format...
        size_t format_of;  // ...which is the format of this unit of the unedited text
    };
    auto at = [&](size_t i) { return screen({place(i).x + 1, place(i).y + 5}); };
    const std::vector<row> rows = {
        {"a click inside the first line", [&] { queue_click_at(at(7)); queue_typing("NEW"); }, "Sample NEWIntroduction Text\r\nSecond line words", 7, 6},
        {"a click before the first character", [&] { queue_click_at(screen({0, 5})); queue_typing("NEW"); }, "NEWSample Introduction Text\r\nSecond line words", 0, 0},
        {"a click at the second paragraph's start", [&] { queue_click_at(screen({0, place(25).y + 10})); queue_typing("NEW"); }, "Sample Introduction Text\r\nNEWSecond line words", 25, 25},
        {"Ctrl+A, then typing", [&] { queue_click_at(at(3)); queue_key_press('A', key_control); queue_typing("NEW"); }, "NEW", 0, 0},
        {"a word of the second line double-clicked", [&] { queue_double_click_at(at(39)); queue_typing("NEW"); }, "Sample Introduction Text\r\nSecond line NEW", 37, 37},
        {"a selection across the paragraphs", [&] { queue_click_at(at(20)); queue_click_at(at(32), key_shift); queue_typing("NEW"); }, "Sample Introduction NEWline words", 20, 20},
    };
    for (const row& r : rows) {
        stream_in(two_formats);
        rich_text before = read_rtf(two_formats);
        r.act();
        run_script();
        EXPECT_EQ(r.text, rich_edit_text(edit)) << r.what;
        rich_text after = read_rtf(stream_out());
        ASSERT_GE(after.size(), r.typed_at + 3) << r.what;
        for (size_t i = r.typed_at; i < r.typed_at + 3; ++i)
            EXPECT_EQ(before.format_at(r.format_of), after.format_at(i)) << r.what << ", unit " << i;
        EXPECT_NE(16, after.format_at(r.typed_at).half_points) << r.what;
    }
    struct deletion {
        const char* what;
        int key;  // VK_BACK or VK_DELETE
    };
    for (const deletion& d : {deletion{"Backspace", VK_BACK}, deletion{"Delete", VK_DELETE}}) {
        stream_in(two_formats);
        queue_double_click_at(at(8));
        queue_key_press(d.key);
        run_script();
        EXPECT_EQ("Sample  Text\r\nSecond line words", rich_edit_text(edit)) << d.what;
    }
    DeleteObject(font);
}

// A row of Chinese has no blanks to break at: it breaks between characters inside the box, and every
// script is drawn in its own letters, not as question marks.
TEST_F(RichEditTest, TextOfAnyScriptIsPaintedInItsOwnLettersAndWrapsByCharacters) {
    auto ink_rows = [&](const std::string& text) {
        control.SetWindowText(text.c_str());
        HBITMAP picture = gfx::render_window_to_bitmap(edit);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        RECT r;
        GetWindowRect(edit, &r);
        std::vector<std::string> rows;
        for (int y = 0; y < r.bottom - r.top; ++y) {
            std::string row;
            for (int x = 0; x < r.right - r.left; ++x) row += GetPixel(dc, x, y) == RGB(0, 0, 0) ? '#' : '.';
            rows.push_back(row);
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
        return rows;
    };
    auto last_ink_row = [](const std::vector<std::string>& rows) {
        int last = -1;
        for (size_t y = 1; y + 1 < rows.size(); ++y)
            if (rows[y].substr(1, rows[y].size() - 2).find('#') != std::string::npos) last = static_cast<int>(y);
        return last;
    };
    std::string chinese;
    for (int i = 0; i < 40; ++i) chinese += "\u4e2d";
    int one_line = last_ink_row(ink_rows("\u4e2d"));
    EXPECT_GT(last_ink_row(ink_rows(chinese)), 2 * one_line) << "forty characters are wider than the box: three lines";
    EXPECT_NE(ink_rows("\u041f\u0440\u0438\u0432\u0435\u0442"), ink_rows("??????"));
}


// The fuzzer's findings, replayed under its rules: read, written as 7-bit RTF, read back the same. One
// read in many code pages, whose converters the process keeps, once counted as a leak at its end.
TEST(RichTextReader, FuzzFindingsReadAndWriteBack) {
    namespace fs = std::filesystem;
    const std::map<std::string, std::string> texts = {
        {"regression_code_page_converters.rtf",
         "\u0410\u0391\u4e2d\u30a2\uac00\u4e2d\u00e9\u00e9\u00e9\u05d0\u0e01"}};
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(ZLN_SOURCE_DIR) / "tests/fuzz/corpus/fuzz_rich_text_rtf")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("regression_", 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        rich_text doc = read_rtf(bytes.str());
        if (texts.count(name)) {
            EXPECT_EQ(texts.at(name), doc.utf8()) << name;
        }
        std::string written = write_rtf(doc);
        EXPECT_TRUE(is_seven_bit(written)) << name;
        EXPECT_EQ(doc.text(), read_rtf(written).text()) << name;
        ++replayed;
    }
    EXPECT_EQ(texts.size(), static_cast<size_t>(replayed));
}

}  // namespace
}  // namespace zln::win::testing
