// Every dialog description the product installs under appl/, whichever part it belongs to: each dialog
// loads by its name and checks out (description_check.h); the common file's named controls are each
// included once. A small tree of faulty descriptions shows that the checks find what they look for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "description_check.h"
#include "dialog_language/dcl_fixture.h"
#include "zln/foundation/system/application_hooks.h"

namespace zln {
namespace {

namespace fs = std::filesystem;

// The installed tree as the application folder, for one test.
class installed_descriptions : public ::testing::Test {
protected:
    // Order matters here: the override in place is copied to saved_ before it is replaced, because
    // TearDown can only give back what was kept at this point.
    void SetUp() override {
        saved_ = get_application_hooks().application_folder_override;
        std::string root = std::string(ZLN_SOURCE_DIR) + "/";
        // The lambda holds its own copy of root, since the hook is called long after SetUp has
        // returned and its locals are gone.
        get_application_hooks().application_folder_override = [root] { return root; };
        add_dialog_commands();
    }
    // Runs after a failed ASSERT too, so the next test finds the application folder as this one
    // did.
    void TearDown() override { get_application_hooks().application_folder_override = saved_; }

    zln_test::trace_capture traces;

private:
    // May hold an empty function when no override was set; assigning it back then clears the hook
    // again.
    std::function<std::string()> saved_;
};

std::vector<fs::path> description_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(ZLN_SOURCE_DIR) + "/appl"))
        if (entry.is_regular_file() && entry.path().extension() == ".dcl") files.push_back(entry.path());
    // Directory iteration has no defined order; sorting makes the failures come out in the same
    // order on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(installed_descriptions, every_dialog_loads_by_name_with_resolved_commands_includes_and_typed_globals) {
    std::vector<fs::path> files = description_files();
    // Without this an empty tree would pass, since the loop below would check nothing.
    ASSERT_FALSE(files.empty());
    int dialogs = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string text = zln_test::read_text(file);
        EXPECT_EQ(std::string::npos, text.find('\r')) << "LF line ends";
        // An ASSERT, because the part is taken from the folder above this one:
        // appl/tplan/dcl/tplan_support.dcl gives the part tplan and the stem tplan_support.
        ASSERT_EQ("dcl", file.parent_path().filename().string()) << "appl/<part>/dcl/<dialog>.dcl";
        const std::string part = file.parent_path().parent_path().filename().string();
        const std::string stem = file.stem().string();
        // The common file has had its line ends and folder checked by now; its controls are the
        // next test's matter, and the naming rules below do not apply to it.
        if (stem == "comm_vida_common") continue;
        // For the part tplan the first six characters must be "tplan_". A stem shorter than that
        // gives a shorter string and fails the comparison without throwing.
        EXPECT_EQ(part + "_", stem.substr(0, part.size() + 1)) << "a dialog's part is the start of its name";
        std::vector<std::string> names = zln_test::dialogs_in_file(text);
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), stem)) << "the file holds the dialog it is named after";
        for (const std::string& name : names) {
            // A new checker for each dialog, so the faults of one are not reported again under the
            // next.
            zln_test::description_checker checker;
            // The dialog named after its file must be found by name alone; others in the same file
            // are out of reach of that lookup and are given their file with -f.
            checker.check_dialog(name, name == stem ? "" : "-f " + file.string());
            EXPECT_EQ(std::vector<std::string>{}, checker.faults) << name;
            ++dialogs;
        }
    }
    EXPECT_GT(dialogs, 0);
}

TEST_F(installed_descriptions, every_named_control_of_the_common_file_is_included_cleanly) {
    zln_test::temp_tree scratch;
    // The probe has no controls of its own; it is loaded only to read from its includes which
    // named controls a dialog can draw on.
    std::string probe = scratch.file("tplan_common_probe.dcl", "tplan_common_probe : dialog { }\n");
    cl_dcl_loader loader;
    std::unique_ptr<cl_dynamic_dialog> empty = load_named_description(loader, "tplan_common_probe", nullptr, "-f " + probe, 0, 0, true);
    ASSERT_NE(nullptr, empty) << loader.error_text;
    ASSERT_FALSE(empty->includes.empty());
    std::string all = "tplan_common_all : dialog {\n";
    // Builds a second dialog that includes those controls by name, one per line, so a control
    // added to the common file is covered without a change here.
    for (const auto& named : empty->includes) all += "    " + named.name + ";\n";
    all += "}\n";
    std::string every = scratch.file("tplan_common_all.dcl", all);
    zln_test::description_checker checker;
    checker.check_dialog("tplan_common_all", "-f " + every);
    EXPECT_EQ(std::vector<std::string>{}, checker.faults);
}

TEST(product_description_checks, each_kind_of_fault_is_reported) {
    // good_row is included by the faulty dialog below and must add no fault of its own.
    zln_test::dcl_tree tree("good_row : row { push_button { sid = \"fine\"; command { dc_set_trace_values(); } } }\n");
    tree.plain("tplan", "tplan_faulty.dcl",
               "tplan_faulty : dialog {\n"
               "    check_box { sid = \"text_bound\"; global = \"sname\"; }\n"
               "    edit_box { sid = \"colour_bound\"; global = \"cpaint\"; skip_if_global = \"sflag\"; }\n"
               "    value_box { sid = \"int_format\"; format = \"I\"; global = \"rwidth\"; }\n"
               "    push_button { sid = \"unknown\"; command { dc_no_such_command(); } }\n"
               "    push_button { sid = \"no_script\"; command { rb_no_such_function(); } }\n"
               "    push_button { sid = \"script\"; command { rb_eval(\"1\"); } }\n"
               "    good_row;\n"
               "}\n");
    tree.plain("tplan", "tplan_missing_row.dcl", "tplan_missing_row : dialog { no_such_row; }\n");
    zln_test::description_checker checker;
    checker.check_dialog("tplan_faulty");
    // The whole list is compared, so a missing, extra or reordered fault fails. colour_bound gives
    // two, one for its global and one for its condition; the rb_eval button and good_row give
    // none.
    EXPECT_EQ((std::vector<std::string>{
                  "tplan_faulty:text_bound bound global sname needs a name beginning with one of: ib",
                  "tplan_faulty:colour_bound bound global cpaint needs a name beginning with one of: irs",
                  "tplan_faulty:colour_bound condition global sflag needs a name beginning with one of: ib",
                  "tplan_faulty:int_format bound global rwidth needs a name beginning with one of: ib",
                  "tplan_faulty:unknown command dc_no_such_command runs dc_command_not_found",
                  "tplan_faulty:no_script Ruby function not defined by the host's scripts: rb_no_such_function",
              }),
              checker.faults);

    zln_test::description_checker missing;
    missing.check_dialog("tplan_missing_row");
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(1u, missing.faults.size());
    EXPECT_NE(std::string::npos, missing.faults[0].find("Control to include not found: no_such_row")) << missing.faults[0];

    // The commented-out x and the row are left out; tplan_b is found despite its indent and the
    // missing spaces around its colon and brace.
    EXPECT_EQ((std::vector<std::string>{"tplan_a", "tplan_b"}),
              zln_test::dialogs_in_file("// x : dialog\ntplan_a : dialog {\n}\n  tplan_b: dialog{ }\nrow_x : row { }\n"));
}

}  // namespace
}  // namespace zln
