// The converter's benchmark: the program converts generated reports (CSV tables of 2,000, 10,000 and
// 200,000 rows, text of about 100 and 1,000 pages, one paragraph of 256 KiB and of 1 MiB drawn in boxes
// (an introduction) and in lines (runs of several styles), reports of 10 and 100 pages with a metafile
// picture on each page, as an enhanced and as a Windows metafile, shown at 4 by 2.5 and at 6 by 4 inches
// (with the cost of playing a picture in the player's child beside playing it here), a report of one line,
// 25,000 and 100,000 sections of one page each under a header with the page's number, 1,000 paragraphs in
// 62 chained styles that hold 5, 10 and 20 paragraph resets each, 10,000 and 100,000 colours and styles each
// used once, and 1,000 and 10,000 pages with and without a background picture of about 960 KB). For each: pages per
// second, wall and CPU time of a conversion, the converter's peak memory, and its CPU time as a ratio to
// the ceiling, a minimal libharu program drawing the same text or table cells with the same fonts,
// measured in the same run, conversion and ceiling taking turns. A report of the same kind at a larger
// size also shows how its CPU time grew from the smaller one.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/metafile/player_child.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pages of a PDF the converter wrote (its page objects are never compressed). Read in pieces: a child's
// peak memory counts the most this process ever held.
int count_pages(const fs::path& pdf) {
    const std::string key = "/Type /Page";
    std::ifstream in(pdf, std::ios::binary);
    std::string data, piece(1 << 20, '\0');
    int pages = 0;
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        data += piece.substr(0, static_cast<std::size_t>(in.gcount()));
        std::size_t at = data.find(key), keep = data.size() > key.size() ? data.size() - key.size() : 0;
        for (; at != std::string::npos && at + key.size() < data.size(); at = data.find(key, at + 1)) {
            if (data[at + key.size()] != 's') ++pages;
            keep = at + 1;
        }
        data.erase(0, std::min(keep, data.size()));
    }
    return pages;
}

// A report and the command line of its ceiling.
struct report {
    std::string name;
    fs::path args, pdf;
    std::vector<std::string> ceiling;
    int iterations = 3;
};

struct process_run {
    bool ok = false;
    long peak_kib = 0;
    double cpu = 0, wall = 0;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

process_run run_program(std::vector<std::string> argv_text) {
    process_run result;
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return result;
    result.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peak_kib = usage.ru_maxrss;
    result.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return result;
}

// The TrueType file fontconfig gives for a pattern: the ceiling draws with the files the converter finds.
std::string font_file(const std::string& pattern) {
    std::string file;
    if (FILE* pipe = popen(("fc-match -f '%{file}' '" + pattern + "'").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) file.append(buffer, n);
        pclose(pipe);
    }
    return file;
}

std::vector<std::string> text_ceiling(const fs::path& runs, const fs::path& pdf) {
    return {CEILING_PROGRAM, "text", runs.string(), pdf.string(), font_file("Liberation Serif:style=Regular"),
            font_file("Liberation Serif:style=Bold"), font_file("Liberation Serif:style=Italic")};
}

process_run run_converter(const report& r) { return run_program({QUILLPRESS_PROGRAM, r.args.string()}); }

std::string arguments(const fs::path& rtf, const fs::path& pdf, const std::string& records) {
    std::string args = "*@KEY:RTF;" + rtf.string() + "\r\n*@KEY:PDF;" + pdf.string() + "\r\n*@KEY:LAUNCH_PDF;0\r\n" +
                       "*@KEY:EMBED_FONTS;1\r\n*@KEY:EMBED_SUBSET;1\r\n*@KEY:FOOTER;Page %PAGE% of %PAGET%\r\n" + records;
    const char* faces[9] = {"Arial", "Arial", "Times New Roman", "Arial", "Times New Roman",
                            "Times New Roman", "Arial", "Arial", "Times New Roman"};
    const int weights[9] = {700, 700, 400, 400, 400, 400, 700, 400, 400};
    const int sizes[9] = {18, 14, 12, 12, 12, 10, 10, 10, 10};
    for (int n = 0; n < 9; ++n) {
        const std::string i = std::to_string(n);
        args += "*@KEY:FONT-FACE_" + i + ";" + faces[n] + "\r\n*@KEY:FONT-ITAL_" + i + ";0\r\n*@KEY:FONT-WEIGHT_" + i +
                ";" + std::to_string(weights[n]) + "\r\n*@KEY:FONT-SIZE_" + i + ";" + std::to_string(sizes[n]) +
                "\r\n*@KEY:FONT-COLOR_" + i + ";0\r\n";
    }
    return args + "\r\n";
}

const fs::path skeleton = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/quillpress/report_skeleton.rtf";

// The library's report skeleton with a table of the given number of rows.
report csv_report(const fs::path& folder, int rows, int iterations) {
    std::string csv = "Name,Material,Qty,Cost,Link\r\n";
    csv.reserve(static_cast<std::size_t>(rows) * 70);
    for (int i = 1; i <= rows; ++i) {
        char row[160];
        std::snprintf(row, sizeof row, "Chair %04d,\"Oak, oiled\",%d,%d.%02d,http://example.com/parts/%04d\r\n", i,
                      i % 12 + 1, i * 3 % 500, i % 100, i);
        csv += row;
    }
    const std::string name = "csv_" + std::to_string(rows) + "_rows";
    write_file(folder / (name + ".csv"), csv);
    fs::copy_file(skeleton, folder / (name + ".rtf"), fs::copy_options::overwrite_existing);
    report r{name, folder / (name + "_args.txt"), folder / (name + ".pdf"), {}, iterations};
    write_file(r.args, arguments(folder / (name + ".rtf"), r.pdf,
                                 "*@KEY:TITLE;Chairs\r\n*@KEY:CSV;" + (folder / (name + ".csv")).string() +
                                     "\r\n*@KEY:COLUMN_WIDTH;0;90\r\n*@KEY:COLUMN_WIDTH;1;90\r\n"
                                     "*@KEY:COLUMN_WIDTH;4;200\r\n"));
    r.ceiling = {CEILING_PROGRAM, "table", (folder / (name + ".csv")).string(), (folder / (name + "_ceiling.pdf")).string(),
                 font_file("Liberation Sans:style=Regular"), font_file("Liberation Sans:style=Bold")};
    return r;
}

// Writes a report's RTF, its runs for the ceiling and its arguments under the name given, and runs the
// ceiling on the runs.
report text_report_files(const fs::path& folder, const std::string& name, const std::string& rtf,
                         const std::string& runs, int iterations, const std::string& records) {
    write_file(folder / (name + ".rtf"), rtf);
    write_file(folder / (name + "_runs.txt"), runs);
    report r{name, folder / (name + "_args.txt"), folder / (name + ".pdf"), {}, iterations};
    write_file(r.args, arguments(folder / (name + ".rtf"), r.pdf, records));
    r.ceiling = text_ceiling(folder / (name + "_runs.txt"), folder / (name + "_ceiling.pdf"));
    return r;
}

// Paragraphs of running text, bold and italic runs among them, two lines each: 32 paragraphs a page.
report text_report(const fs::path& folder, int pages, int iterations) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                      "{\\colortbl;\\red0\\green0\\blue128;}\r\n\\pard\\f0\\fs20\r\n";
    std::string runs;
    for (int i = 1; i <= pages * 32; ++i) {
        const std::string n = std::to_string(i);
        rtf += "Paragraph " + n + ": the chairs of the ground floor stand in rows of six, "
               "\\b oak with oiled seats\\b0 , and the tables of the meeting rooms \\i seat eight\\i0  each; "
               "\\cf1 every piece is counted once\\cf0  in the quantities of this report.\\par\r\n";
        runs += "R\t10\tParagraph " + n + ": the chairs of the ground floor stand in rows of six, \n"
                "B\t10\toak with oiled seats\nR\t10\t, and the tables of the meeting rooms \n"
                "I\t10\tseat eight\nR\t10\t each; \nRc\t10\tevery piece is counted once\n"
                "R\t10\t in the quantities of this report.\n\n";
    }
    rtf += "}";
    const std::string name = "text_" + std::to_string(pages) + "_pages";
    return text_report_files(folder, name, rtf, runs, iterations, "");
}

// Words of the given size in bytes, cut at the size.
std::string words_of_size(std::size_t bytes) {
    const std::string words = "the chairs of the ground floor stand in rows of six and the tables seat eight each ";
    std::string text;
    text.reserve(bytes + words.size());
    while (text.size() < bytes) text += words;
    text.resize(bytes);
    return text;
}

// The report skeleton with an introduction of one paragraph of the given size, in words, drawn whole by
// the converter in its text boxes, and by the ceiling.
report introduction_report(const fs::path& folder, std::size_t bytes) {
    const std::string text = words_of_size(bytes);
    std::string rtf = read_file(skeleton);
    const std::string caption = "%CAPTION%\\par";
    rtf.insert(rtf.find(caption) + caption.size(), "\r\n\\pard\\nowidctlpar\\cf4\\f4\\fs20 %INTRO%\\par");
    const std::string name = "introduction_" + std::to_string(bytes >> 10) + "_KiB";
    return text_report_files(folder, name, rtf, "R\t10\t" + text + "\n", 3,
                             "*@KEY:TITLE;Chairs\r\n*@KEY:INTRO;" + text + "\r\n");
}

// One paragraph of the given size: a bold lead-in, then one long run of words, then an italic word. The
// converter lays its runs out side by side in lines, the long run broken over thousands of them, as the
// ceiling does.
report paragraph_report(const fs::path& folder, std::size_t bytes) {
    const std::string text = words_of_size(bytes);
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n\\pard\\f0\\fs20 "
                            "\\b Chairs:\\b0  " + text + " \\i end\\i0\\par\r\n}";
    const std::string name = "paragraph_" + std::to_string(bytes >> 10) + "_KiB";
    return text_report_files(folder, name, rtf, "B\t10\tChairs:\nR\t10\t " + text + " \nI\t10\tend\n", 3, "");
}

// One page for each section, every section giving its header's place and some numbering anew: what
// section words cost when a document has many. The ceiling draws the same header and text on as many pages.
report sections_report(const fs::path& folder, int sections, int iterations) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n"
                      "{\\header\\pard\\qr\\f0\\fs18 Chairs, page \\chpgn\\par}\r\n\\pard\\f0\\fs20\r\n";
    std::string runs;
    int number = 0;
    for (int i = 1; i <= sections; ++i) {
        const bool restarts = i % 10 == 1;
        number = restarts ? 1 : number + 1;
        rtf += "\\sectd\\headery720" + std::string(restarts ? "\\pgnrestart" : "") + " Section " + std::to_string(i) +
               (i < sections ? ".\\page\\sect\r\n" : ".\\par\r\n");
        runs += "R\t9\tChairs, page " + std::to_string(number) + "\n\nR\t10\tSection " + std::to_string(i) + ".\n\n";
        if (i < sections) runs += "\f\n";
    }
    rtf += "}";
    const std::string name = "sections_" + std::to_string(sections);
    return text_report_files(folder, name, rtf, runs, iterations, "");
}

// A paragraph of one sentence, numbered, for the reports whose cost lies outside their text.
std::string sentence(int i) { return "Paragraph " + std::to_string(i) + ": the chairs of the ground floor stand in rows of six."; }

// 62 styles in two chains of 31, each based on the one after it (style 0, which every paragraph reset
// names, heads a chain) and holding the given number of paragraph resets before its font and size; 1,000
// paragraphs take the styles in turn. What replaying a style costs against what it holds.
report chained_styles_report(const fs::path& folder, int resets) {
    std::string held;
    for (int n = 0; n < resets; ++n) held += "\\pard";
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n{\\stylesheet";
    for (int s = 0; s < 62; ++s) {
        const std::string based_on = s % 31 == 30 ? "" : "\\sbasedon" + std::to_string(s + 1);
        rtf += "{\\s" + std::to_string(s) + based_on + held + "\\f0\\fs20 Style " + std::to_string(s) + ";}\r\n";
    }
    rtf += "}\r\n";
    std::string runs;
    for (int i = 1; i <= 1000; ++i) {
        rtf += "\\pard\\s" + std::to_string(i % 62) + " " + sentence(i) + "\\par\r\n";
        runs += "R\t10\t" + sentence(i) + "\n\n";
    }
    rtf += "}";
    return text_report_files(folder, "chained_styles_" + std::to_string(resets) + "_resets", rtf, runs, 3, "");
}

// A colour table of the given length, each colour taken once by a word of its own, twenty words a
// paragraph.
report colours_report(const fs::path& folder, int colours, int iterations) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n{\\colortbl;";
    for (int c = 1; c <= colours; ++c)
        rtf += "\\red" + std::to_string(c % 200) + "\\green" + std::to_string(c / 200 % 200) + "\\blue" +
               std::to_string(c / 40000) + ";";
    rtf += "}\r\n\\pard\\f0\\fs20\r\n";
    std::string runs;
    for (int c = 1; c <= colours; ++c) {
        const std::string word = "oak" + std::to_string(c) + " ";
        rtf += "\\cf" + std::to_string(c) + " " + word;
        runs += "R\t10\t" + word + "\n";
        if (c % 20 == 0) {
            rtf += "\\par\r\n";
            runs += "\n";
        }
    }
    rtf += "\\par}";
    return text_report_files(folder, "colours_" + std::to_string(colours), rtf, runs + "\n", iterations, "");
}

// A stylesheet of the given length, each style based on the first and taken by one paragraph of its own.
report styles_report(const fs::path& folder, int styles, int iterations) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n{\\stylesheet{\\s0\\f0\\fs20 Normal;}";
    for (int s = 1; s <= styles; ++s) rtf += "{\\s" + std::to_string(s) + "\\sbasedon0\\fs20 Style " + std::to_string(s) + ";}";
    rtf += "}\r\n";
    std::string runs;
    for (int s = 1; s <= styles; ++s) {
        rtf += "\\pard\\s" + std::to_string(s) + " Style " + std::to_string(s) + ".\\par\r\n";
        runs += "R\t10\tStyle " + std::to_string(s) + ".\n\n";
    }
    rtf += "}";
    return text_report_files(folder, "styles_" + std::to_string(styles), rtf, runs, iterations, "");
}

void put_big_endian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

void put_png_chunk(std::string& png, const char* type, const std::string& data) {
    put_big_endian(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    put_big_endian(png, static_cast<std::uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A PNG of noise, which does not compress: 640 by 500 pixels of RGB, about 960 KB.
std::string noise_png() {
    const std::uint32_t width = 640, height = 500;
    std::string pixels;
    std::mt19937 random(102);
    for (std::uint32_t y = 0; y < height; ++y) {
        pixels.push_back('\0');  // no filter
        for (std::uint32_t x = 0; x < width * 3; ++x) pixels.push_back(static_cast<char>(random() & 0xFF));
    }
    uLongf packed_size = compressBound(static_cast<uLong>(pixels.size()));
    std::string packed(packed_size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(pixels.data()),
              static_cast<uLong>(pixels.size()), Z_BEST_SPEED);
    packed.resize(packed_size);
    std::string header;
    put_big_endian(header, width);
    put_big_endian(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter kinds, no interlace
    std::string png = "\x89PNG\r\n\x1A\n";
    put_png_chunk(png, "IHDR", header);
    put_png_chunk(png, "IDAT", packed);
    put_png_chunk(png, "IEND", "");
    return png;
}

// Pages of one paragraph each, with the noise picture as the page background or without one: what the
// background costs a page.
report background_report(const fs::path& folder, int pages, bool with_background, int iterations) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n\\pard\\f0\\fs20\r\n";
    std::string runs;
    for (int i = 1; i <= pages; ++i) {
        rtf += sentence(i) + (i < pages ? "\\page\r\n" : "\\par\r\n");
        runs += "R\t10\t" + sentence(i) + "\n\n" + (i < pages ? "\f\n" : "");
    }
    rtf += "}";
    const fs::path picture = folder / "background_noise.png";
    if (with_background && !fs::exists(picture)) write_file(picture, noise_png());
    const std::string name = (with_background ? "background_" : "unbacked_") + std::to_string(pages) + "_pages";
    return text_report_files(folder, name, rtf, runs, iterations,
                             with_background ? "*@KEY:BACKGROUND;" + picture.string() + "\r\n" : "");
}

// The picture group of a metafile fixture's RTF, as a word processor stores it: the shapes drawing as a
// Windows metafile (its size in hundredths of a millimetre) or as an enhanced metafile, 4 by 2.5 inches.
std::string picture_group(const std::string& fixture) {
    const std::string rtf = read_file(std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/metafile/" + fixture);
    const std::size_t start = rtf.find("{\\pict");
    const std::size_t end = rtf.find('}', start);
    return rtf.substr(start, end + 1 - start);
}

// The picture group shown at 6 by 4 inches (its extent too): a Windows metafile is drawn at 300 pixels
// to the inch of that, 1800 by 1200 pixels.
std::string large_picture_group(const std::string& fixture) {
    std::string group = picture_group(fixture);
    for (const auto& [from, to] : {std::pair{"\\picw10160", "\\picw15240"}, std::pair{"\\pich6350", "\\pich10160"},
                                   std::pair{"\\picwgoal5760", "\\picwgoal8640"}, std::pair{"\\pichgoal3600", "\\pichgoal5760"}}) {
        const std::size_t at = group.find(from);
        if (at != std::string::npos) group.replace(at, std::string_view(from).size(), to);
    }
    return group;
}

// Pages of a line of text and the metafile picture each. The ceiling draws the text alone: the pictures
// show in the ratio to it, and the Windows metafile's in its ratio to the enhanced one's. Large: the
// picture shown at 6 by 4 inches.
report picture_report(const fs::path& folder, const std::string& kind, int pages, bool large = false) {
    const std::string fixture = "shapes_" + kind + ".rtf";
    const std::string picture = large ? large_picture_group(fixture) : picture_group(fixture);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n\\pard\\f0\\fs20\r\n";
    std::string runs;
    for (int i = 1; i <= pages; ++i) {
        const std::string line = "Page " + std::to_string(i) + ": the frame of the chairs as drawn.";
        rtf += line + "\\par\r\n" + picture + "\\par\\page\r\n";
        runs += "R\t10\t" + line + "\n\n";
    }
    rtf += "}";
    const std::string name = kind + (large ? "6x4" : "") + "_pictures_" + std::to_string(pages) + "_pages";
    return text_report_files(folder, name, rtf, runs, 3, "");
}

// The report skeleton with a title only: what starting the converter costs.
report one_line_report(const fs::path& folder) {
    fs::copy_file(skeleton, folder / "one_line.rtf", fs::copy_options::overwrite_existing);
    write_file(folder / "one_line_runs.txt", "R\t18\tChairs\n");
    report r{"one_line_report", folder / "one_line_args.txt", folder / "one_line.pdf", {}, 10};
    write_file(r.args, arguments(folder / "one_line.rtf", r.pdf, "*@KEY:TITLE;Chairs\r\n"));
    r.ceiling = text_ceiling(folder / "one_line_runs.txt", folder / "one_line_ceiling.pdf");
    return r;
}

// Conversion and ceiling take turns, so that a change in the machine's speed touches both alike.
void convert_report(benchmark::State& state, const report& r) {
    process_run worst;
    double wall = 0, cpu = 0, ceiling_cpu = 0;
    long ceiling_peak_kib = 0;
    for (auto _ : state) {
        const process_run c = run_converter(r);
        const process_run yardstick = run_program(r.ceiling);
        if (!c.ok || !yardstick.ok) {
            state.SkipWithError(c.ok ? "the ceiling failed" : "the converter failed");
            return;
        }
        wall += c.wall;
        cpu += c.cpu;
        ceiling_cpu += yardstick.cpu;
        worst.peak_kib = std::max(worst.peak_kib, c.peak_kib);
        ceiling_peak_kib = std::max(ceiling_peak_kib, yardstick.peak_kib);
    }
    const int pages = count_pages(r.pdf);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = pages * iterations / wall;
    state.counters["wall_s"] = wall / iterations;
    state.counters["cpu_s"] = cpu / iterations;
    state.counters["peak_MiB"] = static_cast<double>(worst.peak_kib) / 1024.0;
    state.counters["ceiling_cpu_s"] = ceiling_cpu / iterations;
    state.counters["ceiling_pages"] = count_pages(r.ceiling[3]);
    state.counters["ceiling_peak_MiB"] = static_cast<double>(ceiling_peak_kib) / 1024.0;
    state.counters["x_ceiling"] = ceiling_cpu > 0 ? cpu / ceiling_cpu : 0;
    // The CPU time as a multiple of the last, smaller report of the same kind (the name's first word):
    // a report four times the size in four times the time grows linearly.
    static std::map<std::string, double> cpu_by_kind;
    const std::string kind = r.name.substr(0, r.name.find('_'));
    if (auto smaller = cpu_by_kind.find(kind); smaller != cpu_by_kind.end() && smaller->second > 0)
        state.counters["x_smaller"] = cpu / iterations / smaller->second;
    cpu_by_kind[kind] = cpu / iterations;
    // A report of Windows metafile pictures as a multiple of the same report with enhanced ones.
    static std::map<std::string, double> cpu_by_name;
    cpu_by_name[r.name] = cpu / iterations;
    if (kind.starts_with("wmf")) {
        if (auto emf = cpu_by_name.find("emf" + r.name.substr(3)); emf != cpu_by_name.end() && emf->second > 0)
            state.counters["x_emf"] = cpu / iterations / emf->second;
    }
    // A report with a page background as a multiple of the same report without one.
    if (kind == "background") {
        if (auto plain = cpu_by_name.find("unbacked" + r.name.substr(10)); plain != cpu_by_name.end() && plain->second > 0)
            state.counters["x_unbacked"] = cpu / iterations / plain->second;
    }
}

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// What playing a picture in the player's child costs beside playing it here: the 6 by 4-inch Windows
// metafile as the converter draws it (1800 by 1200 pixels), a series played by one child (its CPU time
// and this process's) and the same series played in this process.
void child_cost(benchmark::State& state) {
    namespace mf = zln::gfx::metafile;
    const std::string group = large_picture_group("shapes_wmf.rtf");
    std::vector<std::uint8_t> data;
    int high = -1;
    for (char c : group.substr(group.find(' '))) {
        const int digit = std::isxdigit(static_cast<unsigned char>(c)) ? std::stoi(std::string(1, c), nullptr, 16) : -1;
        if (digit < 0) continue;
        if (high < 0) high = digit;
        else data.push_back(static_cast<std::uint8_t>(high * 16 + digit)), high = -1;
    }
    mf::play_options options;
    options.size = {1800, 1200};
    options.reference = {576, 384};
    constexpr int pictures = 20;
    double here = 0, in_child = 0;
    for (auto _ : state) {
        double started = process_cpu_seconds();
        for (int i = 0; i < pictures; ++i) {
            ::platform::image::pixel_image picture;
            mf::play_metafile(data, options, picture);
        }
        here += process_cpu_seconds() - started;
        started = process_cpu_seconds();
        mf::metafile_player_child child;
        for (int i = 0; i < pictures; ++i) {
            const mf::child_picture picture = child.play(data, options);
            if (picture.outcome != mf::child_outcome::drawn) {
                state.SkipWithError(("the child did not draw the picture: " + picture.note).c_str());
                return;
            }
            in_child += picture.cpu_seconds;
        }
        in_child += process_cpu_seconds() - started;
    }
    const double played = static_cast<double>(state.iterations()) * pictures;
    state.counters["here_ms_per_picture"] = here / played * 1000;
    state.counters["child_ms_per_picture"] = in_child / played * 1000;
    state.counters["cost_ms_per_picture"] = (in_child - here) / played * 1000;
}

}  // namespace

int main(int argc, char** argv) {
    // A child's peak memory counts the most this process ever held: keep that small.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::string pattern = (fs::temp_directory_path() / "quillpress_bench_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 2;
    const fs::path folder = pattern;
    ::setenv("QUILLPRESS_OPENER", "", 1);  // never open the PDFs

    const std::vector<report> reports{one_line_report(folder), csv_report(folder, 2000, 3), csv_report(folder, 10000, 3),
                            csv_report(folder, 200000, 1), text_report(folder, 100, 3), text_report(folder, 1000, 3),
                            introduction_report(folder, 256 << 10), introduction_report(folder, 1 << 20),
                            paragraph_report(folder, 256 << 10), paragraph_report(folder, 1 << 20),
                            picture_report(folder, "emf", 10), picture_report(folder, "emf", 100),
                            picture_report(folder, "wmf", 10), picture_report(folder, "wmf", 100),
                            picture_report(folder, "emf", 10, true), picture_report(folder, "emf", 100, true),
                            picture_report(folder, "wmf", 10, true), picture_report(folder, "wmf", 100, true),
                            sections_report(folder, 25000, 3), sections_report(folder, 100000, 2),
                            chained_styles_report(folder, 5), chained_styles_report(folder, 10),
                            chained_styles_report(folder, 20), colours_report(folder, 10000, 3),
                            colours_report(folder, 100000, 2), styles_report(folder, 10000, 3),
                            styles_report(folder, 100000, 1), background_report(folder, 1000, false, 3),
                            background_report(folder, 10000, false, 2), background_report(folder, 1000, true, 3),
                            background_report(folder, 10000, true, 2)};
    malloc_trim(0);
    benchmark::RegisterBenchmark("metafile_child_per_picture", child_cost)->Unit(benchmark::kMillisecond)->Iterations(3);
    for (const report& r : reports) {
        benchmark::RegisterBenchmark(r.name.c_str(), [r](benchmark::State& state) { convert_report(state, r); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(r.iterations);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // QUILLPRESS_BENCH_KEEP=1 keeps the reports and their argument files, to profile a conversion alone.
    if (const char* keep = std::getenv("QUILLPRESS_BENCH_KEEP"); keep && *keep == '1') {
        std::printf("reports kept in %s\n", folder.c_str());
        return 0;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
