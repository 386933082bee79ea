// The HTML document model: what it reads, what it saves, the text and links it shows, and editing at
// a caret.
#include <gtest/gtest.h>

#include "platform/win/html/html_document.h"
#include "platform/win/html/html_editing.h"

namespace zln::win::html {
namespace {

// Cuts out what stands between the first opening body tag and the last closing one, so the tables
// can leave out the html and head wrapping. If either tag is not found as written here, the whole
// markup comes back and a mismatch prints in full.
std::string body_markup(const html_document& doc) {
    std::string m = doc.markup();
    size_t from = m.find("<body>"), to = m.rfind("</body>");
    if (from == std::string::npos || to == std::string::npos) return m;
    // 6 is the length of the opening body tag, so the slice starts just after it.
    return m.substr(from + 6, to - from - 6);
}

// Characters that have a Windows-1252 byte are saved as that byte: the euro entity becomes 0x80.
// Others become decimal references, so hexadecimal 263A comes out as 9786. Unclosed elements gain
// their end tags and a leading byte order mark is dropped.
TEST(HtmlDocument, SavesWhatItReadsAsSingleByteMarkup) {
    struct row {
        const char* input;
        const char* body;
    } rows[] = {
        {"<h1>Title</h1><p>Some <b>bold</b> text</p>", "<h1>Title</h1><p>Some <b>bold</b> text</p>"},
        {"<p><a href=\"page.html?a=1&amp;b=2\">go</a></p>", "<p><a href=\"page.html?a=1&amp;b=2\">go</a></p>"},
        {"<p>Fish &amp; chips &lt;3 &copy; &euro;</p>", "<p>Fish &amp; chips &lt;3 \xA9 \x80</p>"},
        {"<p>caf\xE9</p>", "<p>caf\xE9</p>"},
        {"<p>&#x263A; &#20013;</p>", "<p>&#9786; &#20013;</p>"},
        {"<p>a&nbsp;b<br>c<img src=\"x.png\" alt=\"pic\"></p>", "<p>a&nbsp;b<br>c<img src=\"x.png\" alt=\"pic\"></p>"},
        {"<ul><li>one<li>two</ul>", "<ul><li>one</li><li>two</li></ul>"},
        {"<p>unclosed <i>italic", "<p>unclosed <i>italic</i></p>"},
        {"\xEF\xBB\xBF<p>marked</p>", "<p>marked</p>"},
    };
    for (const auto& r : rows) {
        html_document doc = html_document::parse(r.input);
        EXPECT_EQ(r.body, body_markup(doc)) << r.input;
        // What it saves reads back to the same markup.
        EXPECT_EQ(doc.markup(), html_document::parse(doc.save()).markup()) << r.input;
    }
}

TEST(HtmlDocument, SaveStreamIsAByteOrderMarkThenTheMarkup) {
    html_document doc = html_document::parse("<p>x</p>");
    EXPECT_EQ("\xEF\xBB\xBF" + doc.markup(), doc.save());
    // An empty document still saves the three bytes of the mark, though its markup is empty.
    html_document empty = html_document::parse("");
    EXPECT_TRUE(empty.is_empty());
    EXPECT_EQ("\xEF\xBB\xBF", empty.save());
}

TEST(HtmlDocument, TextAndLinksAreWhatAReaderSees) {
    html_document doc = html_document::parse(
        "<html><head><title>T</title><style>p{}</style><script>x=1</script></head><body>"
        "<h1>Head  line</h1><p>First\n  para <a href=\"a.html\">Link <b>A</b></a></p>"
        "<ul><li>one</li><li>two</li></ul><p>x<br>y</p><a href='b.html'>B</a></body></html>");
    // Runs of white space, line breaks included, shrink to one blank. Blocks and br elements are
    // parted by CR LF with none at the end, and head, style and script add nothing.
    EXPECT_EQ("Head line\r\nFirst para Link A\r\none\r\ntwo\r\nx\r\ny\r\nB", doc.text());
    EXPECT_EQ("T", doc.title());
    auto links = doc.links();
    ASSERT_EQ(2u, links.size());
    EXPECT_EQ("Link A", links[0].text);
    EXPECT_EQ("a.html", links[0].href);
    EXPECT_EQ("b.html", links[1].href);
}

TEST(HtmlDocument, PagesKeepTheirDeclaredEncoding) {
    // The bytes C3 A9 are one letter in UTF-8. Read as Windows-1252 they would be two letters and
    // come out as four bytes.
    html_document utf8 = html_document::parse(
        "<html><head><meta charset=\"utf-8\"></head><body><p>caf\xC3\xA9</p></body></html>", source_encoding::detect);
    EXPECT_EQ("caf\xC3\xA9", utf8.text());
    // A page that names no charset is Windows-1252; the text a reader sees is the window system's UTF-8.
    html_document plain = html_document::parse("<p>caf\xE9</p>", source_encoding::detect);
    EXPECT_EQ("caf\xC3\xA9", plain.text());
}

// The parser gives up below its depth limit; what came before stays, and nothing recurses without end.
TEST(HtmlDocument, DeepNestingKeepsWhatCameBeforeTheParsersLimit) {
    std::string deep = "<p>top</p>";
    // Two elements a turn make 10000 open levels.
    for (int i = 0; i < 5000; ++i) deep += "<div><b>";
    deep += "bottom";
    html_document doc = html_document::parse(deep);
    // rfind with position 0 tests whether the text starts with "top". Whether "bottom" survives is
    // not asked.
    EXPECT_EQ(0u, doc.text().rfind("top", 0));
    EXPECT_EQ(doc.markup(), html_document::parse(doc.save()).markup());
}

TEST(HtmlEditing, TypingEnterAndBackspaceAtTheCaret) {
    struct row {
        const char* start;
        const char* keys;  // \r Enter, \b Backspace
        const char* body;
    } rows[] = {
        {"<p>Dear support,</p>", "\rPlease help.", "<p>Dear support,</p><p>Please help.</p>"},
        {"<h2>Title</h2>", "\rtext", "<h2>Title</h2><p>text</p>"},
        {"<p>ab<b>cd</b></p>", "\b\b\bX", "<p>aX<b></b></p>"},
        {"<p>one</p><p>two</p>", "\b\b\b\b", "<p>one</p>"},
        {"", "hello\rworld", "<p>hello</p><p>world</p>"},
        {"<ul><li>first</li></ul>", "\rsecond", "<ul><li>first</li><li>second</li></ul>"},
        {"loose text", "\rnext", "<p>loose text</p><p>next</p>"},
    };
    for (const auto& r : rows) {
        html_document doc = html_document::parse(r.start);
        // The caret starts behind the last character and the calls below move it on. In the third
        // row three backspaces take d, c and b, so X lands after a and the emptied bold element
        // stays. In the fourth, three empty the second paragraph and one more removes it.
        caret_position caret = caret_at_end(doc);
        for (const char* k = r.keys; *k; ++k) {
            if (*k == '\r') split_block(doc, caret);
            else if (*k == '\b') delete_backward(doc, caret);
            else insert_text(caret, std::string_view(k, 1));
        }
        EXPECT_EQ(r.body, body_markup(doc)) << r.start << " + " << r.keys;
    }
}

TEST(HtmlEditing, EnterInsideFormattedTextSplitsTheFormatting) {
    html_document doc = html_document::parse("<p>ab<i>cd</i>ef</p>");
    // The path is the paragraph, its second child (the italic element) and that element's text
    // "cd". Offset 1 puts the caret between c and d.
    html_node* cd = doc.body().children[0]->children[1]->children[0].get();
    caret_position caret{cd, 1};
    split_block(doc, caret);
    insert_text(caret, "\xE9");
    // The literal is broken after \xE9 because the d that follows is a hexadecimal digit and would
    // be read as part of the escape.
    EXPECT_EQ("<p>ab<i>c</i></p><p><i>\xE9" "d</i>ef</p>", body_markup(doc));
}

}  // namespace
}  // namespace zln::win::html
