// Test helpers: where test files go, and the installed PDF tools run on a written PDF.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace quillpress::testing {

inline std::string temp_path(const std::string& name) {
    const char* folder = std::getenv("ZLN_TEMP");
    return std::string(folder ? folder : "/tmp") + "/" + name;
}

inline std::string fixture_path(const std::string& name) {
    return std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/quillpress/" + name;
}

struct tool_result {
    int status = -1;
    std::string output;
};

// Runs a command line of the test's own making (fixed tool names, paths in the test folder).
inline tool_result run_tool(const std::string& command) {
    tool_result result;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string page_text(const std::string& pdf, int page) {
    return run_tool("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -")
        .output;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// pdfinfo's fields, by name, values without the padding.
inline std::map<std::string, std::string> pdf_info(const std::string& pdf) {
    std::map<std::string, std::string> fields;
    for (const auto& line : lines_of(run_tool("pdfinfo '" + pdf + "'").output)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto value = line.find_first_not_of(' ', colon + 1);
        fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
    }
    return fields;
}

// What a tool writes to its error output, its other output dropped (pdftotext's syntax warnings).
inline std::string tool_errors(const std::string& command) {
    return run_tool("sh -c \"" + command + " 2>&1 >/dev/null\"").output;
}

// pdffonts' rows: each font's name and its embedded, subset and ToUnicode columns.
struct pdf_font_row {
    std::string name;
    bool embedded = false, subset = false, to_unicode = false;
};

inline std::vector<pdf_font_row> pdf_fonts(const std::string& pdf) {
    std::vector<pdf_font_row> rows;
    const auto lines = lines_of(run_tool("pdffonts '" + pdf + "'").output);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        if (words.size() < 7) continue;
        const std::size_t n = words.size();  // ... emb sub uni object-number generation
        rows.push_back({words[0], words[n - 5] == "yes", words[n - 4] == "yes", words[n - 3] == "yes"});
    }
    return rows;
}

// What a Python script of the test's own prints when given qpdf's JSON of the PDF (with options) on its
// standard input and args on its command line.
inline std::string on_qpdf_json(const std::string& pdf, const std::string& options, const std::string& script,
                                const std::string& args = "") {
    const std::string path = pdf + ".script.py";
    std::ofstream(path) << script;
    std::string out = run_tool("qpdf --json" + options + " '" + pdf + "' | python3 '" + path + "' " + args).output;
    std::remove(path.c_str());
    return out;
}

// The Flags of each font's descriptor as the PDF holds them, by the font's name: what a reader without
// the face learns of its kind (1 fixed pitch, 2 serif, 64 italic, among others).
inline std::map<std::string, int> font_descriptor_flags(const std::string& pdf) {
    std::map<std::string, int> flags;
    std::istringstream rows(on_qpdf_json(pdf, "",
                                         "import json,sys\n"
                                         "o=json.load(sys.stdin)['qpdf'][1]\n"
                                         "def value(x): return o['obj:'+x]['value'] if isinstance(x,str) and x.endswith(' R') else x\n"
                                         "for k in o:\n"
                                         "  v=o[k].get('value')\n"
                                         "  if isinstance(v,dict) and v.get('/Type')=='/Font' and '/FontDescriptor' in v:\n"
                                         "    print(v['/BaseFont'][1:], value(v['/FontDescriptor'])['/Flags'])\n"));
    std::string name;
    for (int value = 0; rows >> name >> value;) flags[name] = value;
    return flags;
}

// The characters of each font file embedded in a PDF (fontconfig's reading of its character map), by
// the font's family (without a subset tag).
inline std::multimap<std::string, std::string> embedded_charsets(const std::string& pdf) {
    std::multimap<std::string, std::string> charsets;
    const std::string json = run_tool("qpdf --json '" + pdf + "'").output;
    const std::string key = "\"/FontFile2\": \"";
    for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
        const std::string object = json.substr(at + key.size(), json.find(' ', at + key.size()) - at - key.size());
        const std::string file = pdf + ".font" + object + ".ttf";
        run_tool("qpdf --show-object=" + object + " --filtered-stream-data '" + pdf + "' > '" + file + "'");
        const std::string query = run_tool("fc-query -f '%{family}|%{charset}' '" + file + "'").output;
        const auto bar = query.find('|');
        if (bar == std::string::npos) continue;
        // libharu writes a whole face's family with the PDF font's tag in front ("HPDFAA+Liberation Mono").
        std::string family = query.substr(0, bar);
        if (family.size() > 7 && family[6] == '+') family.erase(0, 7);
        charsets.emplace(family, query.substr(bar + 1));
        std::remove(file.c_str());
    }
    return charsets;
}

struct word_box {
    double x_min, y_min, x_max, y_max;
};

// The boxes of the words of each page from the first to the last given (0: the document's last), by
// word, as pdftotext places them (top-left origin).
inline std::vector<std::multimap<std::string, word_box>> word_boxes_of_pages(const std::string& pdf, int first = 1,
                                                                             int last = 0) {
    std::vector<std::multimap<std::string, word_box>> pages;
    const std::string range = "-f " + std::to_string(first) + (last > 0 ? " -l " + std::to_string(last) : "");
    const std::string out = run_tool("pdftotext -bbox " + range + " '" + pdf + "' -").output;
    auto number = [&](std::size_t from, const std::string& key) {
        return std::stod(out.substr(out.find(key, from) + key.size()));
    };
    for (std::size_t at = out.find('<'); at != std::string::npos; at = out.find('<', at + 1)) {
        if (out.compare(at, 6, "<page ") == 0) pages.emplace_back();
        if (out.compare(at, 6, "<word ") != 0 || pages.empty()) continue;
        const auto open_end = out.find('>', at);
        const auto close = out.find("</word>", open_end);
        pages.back().emplace(out.substr(open_end + 1, close - open_end - 1),
                             word_box{number(at, "xMin=\""), number(at, "yMin=\""), number(at, "xMax=\""),
                                      number(at, "yMax=\"")});
    }
    return pages;
}

// The boxes of the words on one page, by word, as pdftotext places them (top-left origin).
inline std::multimap<std::string, word_box> word_boxes(const std::string& pdf, int page) {
    auto pages = word_boxes_of_pages(pdf, page, page);
    return pages.empty() ? std::multimap<std::string, word_box>{} : std::move(pages.front());
}

// The box of a word that must stand once on the page (an empty box, and a failure, otherwise).
inline const word_box& box_of(const std::multimap<std::string, word_box>& boxes, const std::string& word) {
    static const word_box none{};
    const auto found = boxes.find(word);
    EXPECT_EQ(boxes.count(word), 1u) << word << " once on the page";
    return found == boxes.end() ? none : found->second;
}

// The boxes the pictures of one page are drawn in, as the page's content places them (top-left origin):
// each image the content draws with its own transformation.
inline std::vector<word_box> image_boxes(const std::string& pdf, int page) {
    std::vector<word_box> boxes;
    std::istringstream rows(on_qpdf_json(pdf, "=2 --json-stream-data=inline",
                                         "import json,sys,base64,re\n"
                                         "d=json.load(sys.stdin); o=d['qpdf'][1]; p=d['pages'][int(sys.argv[1])-1]\n"
                                         "top=float(o['obj:'+p['object']]['value']['/MediaBox'][3])\n"
                                         "n=r'([-0-9.]+)'\n"
                                         "for c in p['contents']:\n"
                                         "  s=base64.b64decode(o['obj:'+c]['stream']['data']).decode('latin-1')\n"
                                         "  for m in re.finditer(' '.join([n]*6)+r' cm\\s*/\\S+ Do',s):\n"
                                         "    a,b,c2,e,x,y=map(float,m.groups()); print(x,top-y-e,x+a,top-y)\n",
                                         std::to_string(page)));
    for (word_box b{}; rows >> b.x_min >> b.y_min >> b.x_max >> b.y_max;) boxes.push_back(b);
    return boxes;
}

// A page rendered at 72 dpi by pdftoppm: one pixel a point, (0, 0) at the top left, bytes_per_pixel
// bytes a pixel (1 grey, 3 colour).
class rendered_page {
public:
    rendered_page(const std::string& pdf, int page, int bytes_per_pixel) : bytes_per_pixel_(bytes_per_pixel) {
        const auto n = std::to_string(page);
        const std::string grey = bytes_per_pixel == 1 ? " -gray" : "";
        pixels_ = run_tool("pdftoppm -r 72" + grey + " -f " + n + " -l " + n + " '" + pdf + "'").output;
        std::istringstream header(pixels_);
        std::string magic;
        int maximum = 0;
        header >> magic >> width_ >> height_ >> maximum;
        if (magic != (bytes_per_pixel == 1 ? "P5" : "P6") || !header) width_ = height_ = 0;
        start_ = static_cast<std::size_t>(header.tellg()) + 1;
    }
    int width() const { return width_; }
    int height() const { return height_; }

protected:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Byte k of the pixel.
    int byte(int x, int y, int k) const {
        const std::size_t pixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
        return static_cast<unsigned char>(pixels_[start_ + pixel * static_cast<std::size_t>(bytes_per_pixel_) +
                                                  static_cast<std::size_t>(k)]);
    }

private:
    int bytes_per_pixel_;
    std::string pixels_;
    int width_ = 0, height_ = 0;
    std::size_t start_ = 0;
};

// In grey; 255 is white, -1 outside the page.
class grey_page : public rendered_page {
public:
    grey_page(const std::string& pdf, int page) : rendered_page(pdf, page, 1) {}
    int at(int x, int y) const { return inside(x, y) ? byte(x, y, 0) : -1; }
};

// In colour, as "r g b" with each part rounded to the nearest of 0, 64, 128, 192, 255, so that JPEG
// noise and edges blur less.
class colour_page : public rendered_page {
public:
    colour_page(const std::string& pdf, int page) : rendered_page(pdf, page, 3) {}
    std::string at(int x, int y) const {
        if (!inside(x, y)) return "outside";
        std::string rgb;
        for (int k = 0; k < 3; ++k) {
            const int level = (byte(x, y, k) + 32) / 64 * 64;
            rgb += (k ? " " : "") + std::to_string(level > 255 ? 255 : level);
        }
        return rgb;
    }
};

// Runs the converter on the argument file with no opener; answers its exit status (-1 when it did not
// exit) and leaves its standard error in err.
inline int run_converter(const std::string& args, const std::string& err_file, std::string& err) {
    const std::string command = "env QUILLPRESS_OPENER= timeout 120 " + std::string(ZLN_BINARY_DIR) +
                                "/bin/quillpress '" + args + "' 2>'" + err_file + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(err_file, std::ios::binary);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quillpress::testing
