// The converter's benchmark: the program converts a generated report of 2,000 CSV rows and a text
// report of about 100 pages. For each: pages per second, wall time of a conversion and the peak
// memory of the converter process.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// Pages of a PDF the converter wrote (its page objects are never compressed).
int count_pages(const fs::path& pdf) {
    const std::string data = read_file(pdf);
    int pages = 0;
    for (std::size_t at = data.find("/Type /Page"); at != std::string::npos; at = data.find("/Type /Page", at + 1))
        if (at + 11 >= data.size() || data[at + 11] != 's') ++pages;
    return pages;
}

struct report {
    std::string name;
    fs::path args, pdf;
};

struct conversion {
    bool ok = false;
    long peak_kib = 0;
};

conversion run_converter(const report& r) {
    conversion result;
    std::string program = QUILLPRESS_PROGRAM, args = r.args.string();
    char* argv[] = {program.data(), args.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return result;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peak_kib = usage.ru_maxrss;
    return result;
}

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

// The library's report skeleton with a table of 2,000 rows.
report csv_report(const fs::path& folder) {
    std::string csv = "Name,Material,Qty,Cost,Link\r\n";
    for (int i = 1; i <= 2000; ++i) {
        char row[160];
        std::snprintf(row, sizeof row, "Chair %04d,\"Oak, oiled\",%d,%d.%02d,http://example.com/parts/%04d\r\n", i,
                      i % 12 + 1, i * 3 % 500, i % 100, i);
        csv += row;
    }
    write_file(folder / "table.csv", csv);
    fs::copy_file(std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/quillpress/report_skeleton.rtf", folder / "table.rtf",
                  fs::copy_options::overwrite_existing);
    report r{"csv_2000_rows", folder / "table_args.txt", folder / "table.pdf"};
    write_file(r.args, arguments(folder / "table.rtf", r.pdf,
                                 "*@KEY:TITLE;Chairs\r\n*@KEY:CSV;" + (folder / "table.csv").string() +
                                     "\r\n*@KEY:COLUMN_WIDTH;0;90\r\n*@KEY:COLUMN_WIDTH;1;90\r\n"
                                     "*@KEY:COLUMN_WIDTH;4;200\r\n"));
    return r;
}

// Paragraphs of running text, bold and italic runs among them, enough for about 100 pages.
report text_report(const fs::path& folder) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                      "{\\colortbl;\\red0\\green0\\blue128;}\r\n\\pard\\f0\\fs20\r\n";
    for (int i = 1; i <= 780; ++i) {
        rtf += "Paragraph " + std::to_string(i) + ": the chairs of the ground floor stand in rows of six, "
               "\\b oak with oiled seats\\b0 , and the tables of the meeting rooms \\i seat eight\\i0  each; "
               "\\cf1 every piece is counted once\\cf0  in the quantities of this report.\\par\r\n";
    }
    rtf += "}";
    write_file(folder / "text.rtf", rtf);
    report r{"text_100_pages", folder / "text_args.txt", folder / "text.pdf"};
    write_file(r.args, arguments(folder / "text.rtf", r.pdf, ""));
    return r;
}

void convert_report(benchmark::State& state, const report& r) {
    long peak_kib = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const conversion c = run_converter(r);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!c.ok) {
            state.SkipWithError("the converter failed");
            return;
        }
        peak_kib = std::max(peak_kib, c.peak_kib);
    }
    const int pages = count_pages(r.pdf);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages * iterations, benchmark::Counter::kIsRate);
    state.counters["wall_s"] = wall / iterations;
    state.counters["peak_MiB"] = static_cast<double>(peak_kib) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "quillpress_bench_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 2;
    const fs::path folder = pattern;
    ::setenv("QUILLPRESS_OPENER", "", 1);  // never open the PDFs

    for (const report& r : {csv_report(folder), text_report(folder)}) {
        benchmark::RegisterBenchmark(r.name.c_str(), [r](benchmark::State& state) { convert_report(state, r); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
