#pragma once
// Shared by the report-document tests: an empty globals table, the known folders and an application
// folder (with "appl" and the converter folder's installation files) in a fresh tree, captured traces,
// and golden text files that ZLN_UPDATE_REFERENCES=1 writes anew.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ruby_code.h"
#include "trace_capture.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln_test {

class report_docs_test : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"ZLN_TEMP", "ZLN_APPDATA", "ZLN_DOCUMENTS"}) env.set(name, tree.folder(name));
        zln::reset_application_hooks();
        zln::set_edition_text(zln::edition_field::vendor, "Zelnor Systems");
        zln::set_edition_text(zln::edition_field::folder_name, "Tarnplan");
        application_folder = tree.folder("application");
        tree.folder("application/appl");
        for (const char* file : {"skp_image_area_rtf.txt", "ZLReport_template.rtf"})
            tree.file("application/quillpress/" + std::string(file), read_bytes(source("quillpress/install/") + file));
        zln::get_application_hooks().application_folder_override = [this] { return application_folder; };
        zln::global_variables().remove_all();
    }
    void TearDown() override {
        zln::global_variables().remove_all();
        zln::reset_application_hooks();
    }

    static std::string source(const std::string& relative) { return std::string(ZLN_SOURCE_DIR) + "/" + relative; }

    // The file's text against the golden file of that name under tests/fixtures/report_docs.
    static void expect_golden(const std::string& name, const std::string& text) {
        std::string path = source("tests/fixtures/report_docs/" + name);
        if (std::getenv("ZLN_UPDATE_REFERENCES")) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_TRUE(f) << path;
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            return;
        }
        EXPECT_EQ(read_bytes(path), text) << "golden file " << path;
    }

    // Standard output of a command and whether it wrote nothing to standard error.
    struct command_result {
        std::string output;
        bool quiet = false;
    };
    command_result run_command(const std::string& command) {
        std::string errors = tree.path("command_errors.txt");
        command_result result;
        std::FILE* pipe = popen((command + " 2>" + errors).c_str(), "r");
        if (!pipe) return result;
        std::array<char, 4096> buffer;
        // Ruby's timer signals interrupt reads in this process: a short read with EINTR is not the end.
        for (;;) {
            size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe);
            result.output.append(buffer.data(), n);
            if (n > 0) continue;
            if (std::ferror(pipe) && errno == EINTR) {
                std::clearerr(pipe);
                continue;
            }
            break;
        }
        int status = pclose(pipe);
        result.quiet = status == 0 && read_bytes(errors).empty();
        return result;
    }
    // The text an independent RTF reader finds in the file.
    command_result unrtf_text(const std::string& path) { return run_command("unrtf --nopict --text '" + path + "'"); }

    temp_tree tree;
    environment_override env;
    trace_capture capture;
    std::string application_folder;
};

}  // namespace zln_test
