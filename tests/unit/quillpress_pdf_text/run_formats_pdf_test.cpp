// Runs of several sizes and weights on one line, in the body, in a table cell and in a footnote, read
// back from the PDF the program writes: each word in the font and size of its own run (from the page's
// font resources and text operators), each line as tall as its tallest run and clear of the next.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "pdf_tools.h"
#include "quillpress/text_edit.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

using testing::box_of;
using testing::word_box;

// A text operator's string as the page draws it: its font's name (BaseFont), size and baseline (from
// the top).
struct drawn_text {
    std::string font;
    double size = 0, baseline = 0;
    std::string text;
};

// The texts the page's content draws, in the order drawn: a text object's Tf, Tm and Tj operators, a
// literal string's escapes undone.
std::vector<drawn_text> drawn_texts(const std::string& pdf, int page) {
    const std::string script =
        "import json,sys,base64,re\n"
        "d=json.load(sys.stdin); o=d['qpdf'][1]; p=d['pages'][int(sys.argv[1])-1]\n"
        "def val(x): return o['obj:'+x]['value'] if isinstance(x,str) and x.endswith(' R') else x\n"
        "pg=val(p['object']); top=float(val(pg['/MediaBox'])[3])\n"
        "fonts=val(val(pg['/Resources']).get('/Font',{}))\n"
        "names={k[1:]:val(val(v)['/BaseFont'])[1:] for k,v in fonts.items()}\n"
        "tok=re.compile(r'\\((?:\\\\.|[^\\\\)])*\\)|<[0-9A-Fa-f]*>|/[^\\s/\\[\\]()<>]+|[-+0-9.]+|[A-Za-z\\'\"*]+')\n"
        "font=''; size=0; y=0; args=[]\n"
        "for c in p['contents']:\n"
        "  s=base64.b64decode(o['obj:'+c]['stream']['data']).decode('latin-1')\n"
        "  for t in tok.findall(s):\n"
        "    if t=='Tf': font=names.get(args[-2][1:],args[-2]); size=float(args[-1])\n"
        "    elif t=='Tm': y=float(args[-1])\n"
        "    elif t=='Tj' and args and args[-1].startswith('('):\n"
        "      text=re.sub(r'\\\\(.)',lambda m:m.group(1),args[-1][1:-1])\n"
        "      print(font, size, top-y, text, sep='\\t')\n"
        "    args=[] if t[0].isalpha() else args+[t]\n";
    std::vector<drawn_text> texts;
    std::istringstream rows(testing::on_qpdf_json(pdf, "=2 --json-stream-data=inline", script, std::to_string(page)));
    for (std::string row; std::getline(rows, row);) {
        std::istringstream fields(row);
        drawn_text t;
        std::string size, baseline;
        std::getline(fields, t.font, '\t');
        std::getline(fields, size, '\t');
        std::getline(fields, baseline, '\t');
        std::getline(fields, t.text);
        t.size = std::stod(size);
        t.baseline = std::stod(baseline);
        texts.push_back(t);
    }
    return texts;
}

class RunFormatsPdf : public ::testing::Test {
protected:
    // Converts a report of the body; answers the texts drawn on page 1.
    std::vector<drawn_text> convert(const std::string& body) {
        test::write_file(folder_ / "report.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 " +
                                                     body + "}");
        test::write_file(folder_ / "args.txt", "*@KEY:RTF;" + (folder_ / "report.rtf") + "\r\n*@KEY:PDF;" + pdf() +
                                                   "\r\n*@KEY:LAUNCH_PDF;0\r\n\r\n");
        std::string err;
        EXPECT_EQ(testing::run_converter(folder_ / "args.txt", folder_ / "err.txt", err), 0) << err;
        return drawn_texts(pdf(), 1);
    }
    std::string pdf() const { return folder_ / "report.pdf"; }

    test::temp_folder folder_;
};

// The one drawn text that holds the word.
const drawn_text& text_of(const std::vector<drawn_text>& texts, const std::string& word) {
    static const drawn_text none;
    const drawn_text* found = nullptr;
    int count = 0;
    for (const drawn_text& t : texts)
        if (t.text.find(word) != std::string::npos) {
            found = &t;
            ++count;
        }
    EXPECT_EQ(count, 1) << word << " drawn once";
    return found ? *found : none;
}

TEST_F(RunFormatsPdf, EachRunKeepsItsSizeAndWeightAndEachLineIsAsTallAsItsTallestRun) {
    // Each case's text is drawn in a body paragraph, in a table cell and in a footnote. Its words are
    // "<Word><size in points>[b]": the size and weight their run must be drawn at. "Below" (10 points)
    // starts the line after the case's first line, which must stand clear of that line's tallest word.
    struct run_case {
        const char* name;
        const char* rtf;
        const char* tallest;  // the tallest word of the first line
    };
    const run_case cases[] = {
        {"a larger run after a smaller one", "\\fs18 Small9 then {\\fs36 Big18 eighteen18}", "Big18"},
        {"a smaller run after a larger one", "\\fs36 First18 {\\fs18 then9 small9}", "First18"},
        {"a bold word amid plain text", "\\fs20 Plain10 {\\b Bold10b} plain10 {\\fs28\\b Large14b}", "Large14b"},
        {"a large bold total after its label", "\\fs22 Total11 {\\fs36\\b 1393.90}", "1393.90"},
    };
    struct place {
        const char* name;
        std::string (*wrap)(const std::string& text);
    };
    const place places[] = {
        {"body", [](const std::string& t) { return "\\pard " + t + "\\par\\pard\\fs20 Below10\\par "; }},
        {"table cell",
         [](const std::string& t) {
             return "\\trowd\\cellx6000\\cellx8000\\pard\\intbl " + t + "\\par\\fs20 Below10\\cell\\fs20 x\\cell\\row\\pard ";
         }},
        {"footnote",
         [](const std::string& t) {
             return "\\pard Text{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} " + t + "\\par\\pard\\fs20 Below10}\\par ";
         }},
    };
    for (const place& p : places) {
        for (const run_case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            const auto texts = convert(p.wrap(c.rtf));
            std::string words = c.rtf;
            for (const char* word : {"\\fs18", "\\fs20", "\\fs22", "\\fs28", "\\fs36", "\\b", "{", "}"})
                replace_every(words, word, " ");
            std::istringstream each(words);
            std::vector<std::string> first_line;  // share one baseline
            for (std::string word; each >> word;) {
                if (word == "then") continue;  // its run's words are checked
                first_line.push_back(word);
                const drawn_text& t = text_of(texts, word);
                const bool bold = word.ends_with('b') || word == "1393.90";
                const double size = word == "1393.90" ? 18 : std::stod(word.substr(word.find_first_of("0123456789")));
                EXPECT_EQ(t.size, size) << word << " in " << t.text;
                EXPECT_EQ(t.font.find("Bold") != std::string::npos, bold) << word << " in " << t.font;
            }
            EXPECT_EQ(text_of(texts, "Below10").size, 10);
            const auto boxes = testing::word_boxes(pdf(), 1);
            for (const std::string& word : first_line) box_of(boxes, word);  // a word of its own, the blanks kept
            const word_box& tallest = box_of(boxes, c.tallest);
            const word_box& below = box_of(boxes, "Below10");
            EXPECT_GE(below.y_min, tallest.y_max - 0.01) << "the next line clear of the tallest run";
            const double baseline = text_of(texts, c.tallest).baseline;
            for (std::string word : first_line) EXPECT_NEAR(text_of(texts, word).baseline, baseline, 0.01) << word;
        }
    }
}

}  // namespace
}  // namespace quillpress
