// The attribute definition file reader on arbitrary bytes. Besides the absence of faults: a file it
// refuses leaves the list as it was, and a list it read, written out as blocks, reads back to the same
// file again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "extension/reports/attribute_file.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"

namespace {

// The initialiser runs once, on the first call, so later inputs in the process reuse the folder
// and overwrite its files.
const std::string& work_folder() {
    static const std::string folder = [] {
        // mkdtemp fills in the X's in place, so this must be a writable array; if it fails, /tmp
        // itself is used.
        char name[] = "/tmp/zln_fuzz_qja_XXXXXX";
        std::string made = mkdtemp(name) ? name : "/tmp";
        for (const char* variable : {"ZLN_APPDATA", "ZLN_LOCALAPPDATA", "ZLN_DOCUMENTS", "ZLN_REGISTRY", "ZLN_TEMP"})
            setenv(variable, made.c_str(), 1);
        zln::get_trace_hooks().error_out = [](const std::string&, int) {};
        return made;
    }();
    return folder;
}

// No interpreter runs here: the model is not touched.
class no_model : public zln::attribute_file_effects {
public:
    void clear_mappings() override {}
    void set_mapping(const std::string&, const std::string&) override {}
    void store_list(zln::cl_report_data&) override {}
};

// Copies the fields out, so a snapshot stays unchanged while the reader works on the list and can
// be compared with ==.
std::vector<zln::cl_report_field> definitions(const zln::cl_report_data& data) { return {data.begin(), data.end()}; }

// Closes the file before reading it back, so the returned bytes are complete; a failed open or
// close aborts instead of passing for a difference in content.
std::string write_blocks(const zln::cl_report_data& data, const std::string& path) {
    zln::cl_output_file file;
    if (!file.open(path, 1)) std::abort();
    for (const auto& field : data) field.save_to_file(file);
    if (!file.close()) std::abort();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = work_folder();
    std::string input = folder + "/input.qja";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it.
    std::ofstream(input, std::ios::binary) << std::string(reinterpret_cast<const char*>(data), size);

    zln::cl_report_data list;
    // Starting with two unlike fields lets a refused read show up as a lost or altered definition,
    // not just an added one.
    zln::cl_report_field width("width");
    width.allow_view = width.allow_report = true;
    width.stitle = "Width";
    list.report_fields.add(width);
    list.report_fields.add(zln::cl_report_field("cost"));
    auto before = definitions(list);
    no_model effects;
    if (!zln::read_attribute_file(list, input, effects)) {
        if (definitions(list) != before) std::abort();
        return 0;
    }

    std::string first = write_blocks(list, folder + "/first.qja");
    zln::cl_report_data again = list;
    // A refusal is tolerated only when the list has no report fields.
    if (!zln::read_attribute_file(again, folder + "/first.qja", effects) && !list.report_fields.is_empty()) std::abort();
    // Compares the two written files, not the input, whose layout may differ from what
    // save_to_file writes.
    if (write_blocks(again, folder + "/second.qja") != first) std::abort();
    return 0;
}
