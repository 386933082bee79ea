/*
 * Runs the loader on small descriptions written into a temporary application folder and checks the
 * status, the dialog, the collected errors and the traces. Some tests go through a helper that
 * loads, splits the error text into entries and takes the dialog out of the loader; those that
 * need the raw error text or the count use a loader directly. Expected line numbers are counted by
 * hand from the description strings, so changing a string's line breaks changes them too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dcl_fixture.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

using zln_test::dcl_tree;
using zln_test::error_lines;

struct load_result {
    int status = 0;
    std::unique_ptr<cl_dynamic_dialog> dialog;
    std::vector<std::string> errors;
};

// The loader is local, so its error text is converted and its dialog moved out before it goes
// away; the dialog then belongs to the result. With an empty path the description is found from
// part and name.
load_result load(const std::string& part, const std::string& name, const std::string& path = "") {
    cl_dcl_loader loader;
    load_result result;
    result.status = loader.load_from_dcl(part, name, path, true);
    result.errors = error_lines(loader.error_text);
    result.dialog = loader.take_dialog();
    return result;
}

std::string dialog_text(const std::string& name, const std::string& label) {
    return name + " : dialog { label = \"" + label + "\"; }\n";
}

TEST(dcl_loader, opens_the_plain_file_or_the_package_member_by_precedence) {
    struct precedence_case {
        const char* name;
        const char* part;
        bool plain;
        bool member;
        // Matters only when the package has the member: in the first case the package is newer but
        // lacks it, so the plain file is read.
        bool plain_newer;
        int zpl_only;
        const char* expected;  // the label read, or "" when the load fails
    };
    const precedence_case cases[] = {
        {"plain only", "tplan", true, false, false, 0, "plain"},
        {"member only", "tplan", false, true, false, 0, "package"},
        {"plain newer than package", "tplan", true, true, true, 0, "plain"},
        {"package newer than plain", "tplan", true, true, false, 0, "package"},
        {"package only when told so", "tplan", true, true, true, 1, "package"},
        {"no member, plain refused", "tplan", true, false, false, 1, ""},
        {"test part takes the plain file", "test", true, false, false, 1, "plain"},
        {"test part, plain newer", "test", true, true, true, 1, "plain"},
    };
    // Resets the global even when an ASSERT leaves the test early; otherwise later loads would go
    // on refusing plain files.
    struct zpl_only_setting {
        ~zpl_only_setting() { set_global_int_value("iapgn_use_zpl_only", 0, 0); }
    } restore_on_exit;
    for (const auto& c : cases) {
        dcl_tree tree;
        // The common file is also put into a package, because the cases that refuse plain files
        // would not get the one dcl_tree writes.
        tree.package("comm", {{"comm_vida_common.dcl", "common : row { }\n"}});
        std::string name = std::string(c.part) + "_x";
        set_global_int_value("iapgn_use_zpl_only", c.zpl_only, 0);
        std::string plain = c.plain ? tree.plain(c.part, name + ".dcl", dialog_text(name, "plain")) : "";
        // The package is written in every case; without the member it holds other.dcl, so those
        // cases test a package that lacks the description, not a missing package.
        std::string package = tree.package(c.part, {{c.member ? name + ".dcl" : "other.dcl", dialog_text(name, "package")}});
        if (c.plain) {
            // The two files are written almost at once, so their times are set an hour apart to
            // make the comparison certain.
            auto now = std::filesystem::file_time_type::clock::now();
            std::filesystem::last_write_time(plain, c.plain_newer ? now : now - std::chrono::hours(1));
            std::filesystem::last_write_time(package, c.plain_newer ? now - std::chrono::hours(1) : now);
        }
        load_result result = load(c.part, name);
        if (*c.expected) {
            ASSERT_EQ(0, result.status) << c.name;
            EXPECT_EQ(c.expected, result.dialog->root_item.attributes.label) << c.name;
        } else {
            EXPECT_EQ(-1, result.status) << c.name;
            EXPECT_EQ(nullptr, result.dialog) << c.name;
            EXPECT_EQ(2, tree.traces.error_kind("Cannot open DCL input file: " + name + ".dcl (appl: tplan)")) << c.name;
        }
    }
}

TEST(dcl_loader, errors_name_the_file_and_line_through_nested_includes) {
    dcl_tree tree;
    tree.plain("tplan", "outer.dcl", "// outer\n#include \"inner.dcl\"\nfoo = 1;\n");
    tree.plain("tplan", "inner.dcl", "\n\nfoo = 2;\n");
    std::string main = tree.plain("tplan", "tplan_x.dcl",
                                  "tplan_x : dialog {\n#include \"outer.dcl\"\n\r\nfoo = 3;\n#include \"missing.dcl\"\nfoo = 4;\n}\n");
    cl_dcl_loader loader;
    EXPECT_EQ(-1, loader.load_from_dcl("tplan", "tplan_x", main, true));
    std::string expected = "inner.dcl(3):  Unknown variable to left of '=': 'foo'\n\n"
                           "outer.dcl(3):  Unknown variable to left of '=': 'foo'\n\n" +
                           main + "(4):  Unknown variable to left of '=': 'foo'\n\n" +
                           main + "(6):  Unknown variable to left of '=': 'foo'\n\n";
    EXPECT_EQ(expected, loader.error_text);
    // The missing include is traced for the user but not counted.
    EXPECT_EQ(4, loader.error_count);
    EXPECT_EQ(2, tree.traces.error_kind("Cannot open DCL input file: missing.dcl (appl: tplan)"));
    EXPECT_TRUE(tree.traces.has_line("*** DCL ERROR: " + main + "(6):\n    Unknown variable"));
    EXPECT_TRUE(tree.traces.has_line("There were errors in the main dialog. Common controls are being skipped"));
    EXPECT_EQ(6, tree.traces.error_kind("Dialog Compile Error tplan_x: " + main));
}

TEST(dcl_loader, the_eleventh_error_ends_the_load) {
    dcl_tree tree;
    std::string text = "tplan_x : dialog {\n";
    for (int i = 0; i < 12; ++i) text += "foo = " + std::to_string(i) + ";\n";
    tree.plain("tplan", "tplan_x.dcl", text + "}\n");
    cl_dcl_loader loader;
    EXPECT_EQ(-1, loader.load_from_dcl("tplan", "tplan_x", "", true));
    EXPECT_EQ(11, loader.error_count);
    ASSERT_EQ(11u, error_lines(loader.error_text).size());
    EXPECT_EQ("12: Unknown variable to left of '=': 'foo'", error_lines(loader.error_text).back());
    // The path was empty, so no file name stands before the first error's line, (2).
    EXPECT_EQ(6, tree.traces.error_kind("Dialog Compile Error: tplan_x:  Too many syntax errors in dialog:\n"
                                        "    Dialog not compiled properly -  click More for error list\n\n(2):  "));
}

TEST(dcl_loader, the_common_file_is_read_after_an_error_free_main_file) {
    {
        dcl_tree tree("common : row { }\nfoo = 1;\n");
        tree.plain("tplan", "tplan_x.dcl", "tplan_x : dialog { }\n");
        load_result result = load("tplan", "tplan_x");
        EXPECT_EQ(std::vector<std::string>{"2: Unknown variable to left of '=': 'foo'"}, result.errors);
    }
    {
        // An empty argument makes dcl_tree write no common file.
        dcl_tree tree("");
        tree.plain("tplan", "tplan_x.dcl", "tplan_x : dialog { }\n");
        load_result result = load("tplan", "tplan_x");
        EXPECT_EQ(-1, result.status);
        EXPECT_EQ(std::vector<std::string>{"2: ***** Common control file: comm_vida_common.dcl not found."}, result.errors);
    }
    {
        dcl_tree tree;
        tree.plain("tplan", "tplan_x.dcl", "tplan_x : dialog { }\ntplan_y : dialog { }\n");
        load_result result = load("tplan", "tplan_x");
        ASSERT_EQ(0, result.status);
        // Only the common control is kept as an include; tplan_y, a second dialog in the same
        // file, adds none.
        ASSERT_EQ(1u, result.dialog->includes.size());
        EXPECT_EQ("common_ok", result.dialog->includes[0].name);
        // The file exists but holds a dialog of another name, which fails the load with its own
        // message.
        tree.plain("tplan", "tplan_z.dcl", "tplan_y : dialog { }\n");
        EXPECT_EQ(-1, load("tplan", "tplan_z").status);
        EXPECT_EQ(2, tree.traces.error_kind("Dialog 'tplan_z' not loaded. Dialog was not found in DCL file: ()."));
    }
}

TEST(dcl_loader, a_word_longer_than_the_token_buffer_fails_the_load) {
    dcl_tree tree;
    tree.plain("tplan", "tplan_x.dcl", "tplan_x : dialog {\n" + std::string(600, 'w') + ";\n}\n");
    load_result result = load("tplan", "tplan_x");
    EXPECT_EQ(-1, result.status);
    EXPECT_EQ(std::vector<std::string>{"2: Token buffer overflow"}, result.errors);
}

TEST(dcl_loader, directives) {
    dcl_tree tree;
    tree.plain("tplan", "tplan_x.dcl",
               "#define\tbad\n#define one\n#define two\n"
               "tplan_x : dialog {\n#ifdef one two\nlabel = \"both\";\n#endif\n#endif\n}\n");
    cl_dcl_loader loader;
    EXPECT_EQ(-1, loader.load_from_dcl("tplan", "tplan_x", "", true));
    // The well-formed names are joined with a space; the line with a tab after #define is reported
    // and adds nothing.
    EXPECT_EQ("one two", loader.define_text);
    EXPECT_EQ((std::vector<std::string>{"1: #define line not properly formed: #define\tbad", "9: Unexected endif"}),
              error_lines(loader.error_text));
}

TEST(dcl_loader, the_current_loader_is_the_innermost_running_one) {
    // Constructing a loader makes it current and destroying it brings back the previous one, so
    // loaders must end in the reverse order of their creation, as these scopes do.
    EXPECT_EQ(nullptr, current_dcl_loader());
    {
        cl_dcl_loader outer;
        {
            cl_dcl_loader inner;
            EXPECT_EQ(&inner, current_dcl_loader());
        }
        EXPECT_EQ(&outer, current_dcl_loader());
    }
    EXPECT_EQ(nullptr, current_dcl_loader());
}

}  // namespace
}  // namespace zln
