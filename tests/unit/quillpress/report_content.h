#pragma once
// The fixture of the converter's report tests: a report converted by the program and read back with the
// standard PDF tools, and what those tests read of its pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_tools.h"
#include "quillpress_test_support.h"

namespace quillpress {

class ReportContent : public ::testing::Test {
protected:
    using strings = std::vector<std::string>;
    // Converts the report with the program; the records come after the RTF and PDF paths. Answers the
    // exit status; standard error goes to err_.
    int convert(const std::string& rtf, const std::string& records) {
        test::write_file(folder_ / "args.txt", "*@KEY:RTF;" + rtf + "\r\n*@KEY:PDF;" + pdf() +
                                                   "\r\n*@KEY:LAUNCH_PDF;0\r\n" + records + "\r\n");
        return testing::run_converter(folder_ / "args.txt", folder_ / "err.txt", err_);
    }
    std::string pdf() const { return folder_ / "report.pdf"; }
    int pages() const { return std::stoi(testing::pdf_info(pdf())["Pages"]); }
    // Every word of the page's text, in reading order.
    strings words(int page) const {
        strings out;
        std::istringstream text(testing::page_text(pdf(), page));
        for (std::string w; text >> w;) out.push_back(w);
        return out;
    }
    bool passes_check() const { return testing::run_tool("qpdf --check '" + pdf() + "' >/dev/null; echo $?").output == "0\n"; }
    // The images of the document as "page width height", from pdfimages.
    strings images() const {
        strings out;
        for (const auto& line : testing::lines_of(testing::run_tool("pdfimages -list '" + pdf() + "'").output)) {
            std::istringstream fields(line);
            std::string page, num, type, width, height;
            if (fields >> page >> num >> type >> width >> height && type == "image")
                out.push_back(page + " " + width + " " + height);
        }
        return out;
    }
    // Web links of each page, by page number.
    std::map<int, std::set<std::string>> links() const {
        const std::string py =
            "import json,sys\n"
            "d=json.load(sys.stdin); o=d['qpdf'][1]\n"
            "for p in d['pages']:\n"
            "  v=o['obj:'+p['object']]['value']; a=v.get('/Annots',[])\n"
            "  a=o['obj:'+a]['value'] if isinstance(a,str) else a\n"
            "  for r in a:\n"
            "    act=o['obj:'+r]['value'].get('/A')\n"
            "    act=o['obj:'+act]['value'] if isinstance(act,str) else act\n"
            "    if act and '/URI' in act: print(p['pageposfrom1'], act['/URI'][2:])\n";
        test::write_file(folder_ / "links.py", py);
        std::map<int, std::set<std::string>> out;
        for (const auto& line : testing::lines_of(testing::run_tool("qpdf --json '" + pdf() + "' | python3 '" + (folder_ / "links.py") + "'").output)) {
            const auto blank = line.find(' ');
            out[std::stoi(line.substr(0, blank))].insert(line.substr(blank + 1));
        }
        return out;
    }

    test::temp_folder folder_;
    std::string err_;
};

// Whether two boxes share more than an edge.
inline bool overlap(const testing::word_box& a, const testing::word_box& b) {
    constexpr double edge = 0.01;
    return !(a.y_max <= b.y_min + edge || a.y_min >= b.y_max - edge || a.x_max <= b.x_min + edge || a.x_min >= b.x_max - edge);
}

// The runs of the text drawn on a page, in the order drawn, as "font size colour text": from the page's
// font resources and the text operators of its content.
inline std::vector<std::string> text_runs(const std::string& pdf, int page) {
    std::istringstream rows(testing::on_qpdf_json(
        pdf, "=2 --json-stream-data=inline",
        "import json,sys,base64,re\n"
        "d=json.load(sys.stdin); o=d['qpdf'][1]; p=d['pages'][int(sys.argv[1])-1]\n"
        "def v(x): return o['obj:'+x]['value'] if isinstance(x,str) and x.endswith(' R') else x\n"
        "fonts=v(v(v(o['obj:'+p['object']]['value'])['/Resources'])['/Font'])\n"
        "base={k[1:]:v(f)['/BaseFont'][1:].split('+')[-1] for k,f in fonts.items()}\n"
        "tok=re.compile(r'\\((?:\\\\.|[^\\\\)])*\\)|/[^\\s/\\[\\]()<>]+|\\[|\\]|[^\\s/\\[\\]()<>]+')\n"
        "def text(t): return re.sub(r'\\\\(.)',r'\\1',t[1:-1])\n"
        "font=size=''; colour='0 0 0'; stack=[]\n"
        "for c in p['contents']:\n"
        "  s=base64.b64decode(o['obj:'+c]['stream']['data']).decode('latin-1')\n"
        "  for t in tok.findall(s):\n"
        "    if t=='Tf': font,size=base.get(stack[-2][1:],stack[-2]),stack[-1]; stack=[]\n"
        "    elif t=='rg': colour=' '.join(stack[-3:]); stack=[]\n"
        "    elif t in ('Tj','TJ',\"'\"):\n"
        "      print(font,size,colour.replace(' ',','),''.join(text(x) for x in stack if x.startswith('('))); stack=[]\n"
        "    elif re.fullmatch(r'[A-Za-z*\"]+',t) and t not in ('true','false'): stack=[]\n"
        "    else: stack.append(t)\n",
        std::to_string(page)));
    std::vector<std::string> runs;
    for (std::string line; std::getline(rows, line);) runs.push_back(line);
    return runs;
}

// Each word of the runs with its run's font, size and colour, as "word font size colour".
inline std::vector<std::string> words_with_formatting(const std::vector<std::string>& runs) {
    std::vector<std::string> out;
    for (const std::string& run : runs) {
        std::istringstream fields(run);
        std::string font, size, colour;
        fields >> font >> size >> colour;
        for (std::string word; fields >> word;) out.push_back(word + " " + font + " " + size + " " + colour);
    }
    return out;
}

}  // namespace quillpress
