// The report maker: the work folder, the files of one report, the model view, and where it stops.
#include <filesystem>

#include "extension/report_docs/report_folders.h"
#include "extension/tarn_plan_app.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "extension/tarn_plan_common.h"
#include "report_docs_fixture.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/imaging/ximage.h"

namespace zln {
namespace {

using zln_test::read_bytes;
using zln_test::ruby;
namespace fs = std::filesystem;

// Each test starts with the garden_shed model loaded, the report settings filled and an
// installation folder inside the test's own tree, so a test changes just the one condition it is
// about. Tests go through make(), then look at the files under work, the calls the scripts
// recorded and the lines and errors in capture.
class report_maker : public zln_test::report_docs_test {
protected:
    // The order matters: the class definition connects hooks, the base set-up replaces them and
    // prepares the tree, and after that files, scripts and globals can be put in place. The static
    // local runs the definition once per process, however many tests use the fixture.
    void SetUp() override {
        // The scripts reach the library through its Ruby class, as they do in SketchUp. Defining it
        // connects the library's hooks, which the common set-up then replaces.
        static bool class_defined = (do_init_tarnplan("ZLN_Tarnplan"), true);
        (void)class_defined;
        report_docs_test::SetUp();
        tree.file("application/quillpress/quillpress", "#!/bin/sh\n");
        // The recorded calls are cleared here because calls() reads one list kept on the Ruby
        // side; entries of an earlier test would otherwise show up in this one.
        ruby("ExtensionScripts.clear; ExtensionScripts.library = ZLN_Tarnplan.new; HostSim.load_model('garden_shed')");
        set("tplan_report_output_folder", tree.folder("out"));
        set("tplan_report_file_name", "shed");
        set("tplan_report_title", "Shed");
        set("tplan_report_title_substituted", "Shed");
        set("tplan_report_intro", "Intro of %model%");
        set("tplan_report_body", "Body text");
        // The trailing slash is relied on later, where "report-" is appended directly to form the
        // start of a work folder's path.
        data_folder = tree.path("ZLN_APPDATA/Tarnplan/PDF_Data/");
    }
    static void set(const char* name, const std::string& value) { global_variables().set_global_String(name, value, 0); }
    static void set(const char* name, int value) { global_variables().set_global_int(name, value, 0); }
    static void set_flag(const char* name, bool value) { global_variables().set_global_bool(name, value, 0); }
    // Filters the recorded calls by method name, drops the name itself with c[1..] and returns the
    // argument lists as Ruby prints them. Two calls with one argument each read as
    // [["tplan_report_body"], ["tplan_report_intro"]], so one string comparison checks the number
    // of calls, their order and their arguments.
    static std::string calls(const char* name) {
        return value_to_charp(ruby(std::string("ExtensionScripts.calls.select { |c| c[0] == :") + name +
                                   " }.map { |c| c[1..] }.inspect"));
    }
    // Makes the report; `work` becomes the report's own work folder.
    void make() {
        Tarnplan_Common().zlreports.make_report();
        // Read after the report is made, because each report gets a folder of its own and the
        // previous value would name the old one. It is read for a stopped report too, so the tests
        // can check what is absent from it.
        work = report_work_folder();
    }
    // Lists directories and skips plain files. The iterator throws when data_folder does not
    // exist, so call this after a report has been made; the order of the names is unspecified.
    std::vector<std::string> report_folders() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data_folder))
            if (e.is_directory()) names.push_back(e.path().filename().string());
        return names;
    }
    std::string temp_file(const std::string& name) const { return with_trailing_separator(get_temporary_directory()) + name; }

    std::string data_folder;
    std::string work;
};

TEST_F(report_maker, a_report_leaves_its_files_in_the_work_folder) {
    set_flag("bzlreports_include_report", true);
    // tree.file() takes a path relative to the tree's root, so the absolute path in the temporary
    // folder is turned into a relative one. The CSV has to be there before make(), which is
    // expected to bring it into the work folder.
    tree.file(fs::path(temp_file("ZLN_tplan_report_attrs.csv")).lexically_relative(tree.root).string(),
              "Name,Price\r\nDoor,140\r\n");
    make();
    for (const char* file : {"ZLN_tplan_temp.rtf", "tplan_report_body.rtf", "tplan_report_intro.rtf", "ZLN_tplan_args.txt",
                             "ZLN_tplan_report_attrs.csv", "ZLN_pdf_report_files/ZLN_pdf_report.png"})
        EXPECT_TRUE(fs::exists(work + file)) << file;
    EXPECT_EQ(global_variables().get_global_String("szln_rtf_arg_file", 0, 0), work + "ZLN_tplan_args.txt");
    EXPECT_EQ(Tarnplan_Common().zlreports.output_path, tree.path("out/shed.pdf"));
    EXPECT_TRUE(Tarnplan_Common().zlreports.work_folder_mode);
    EXPECT_EQ(global_variables().get_global_String("tplan_srptname", 0, 0), "Shed");

    // The pieces hold the scripts' substitutions of the texts, made RTF documents.
    EXPECT_EQ(calls("do_text_substitutions"), "[[\"tplan_report_body\"], [\"tplan_report_intro\"]]");
    std::string intro = read_bytes(work + "tplan_report_intro.rtf");
    // The setting held plain text, so the RTF signature at the very start shows that the piece was
    // converted and not just copied.
    EXPECT_TRUE(intro.starts_with("{\\rtf1")) << intro;
    EXPECT_NE(intro.find("Intro of Garden Shed"), std::string::npos) << intro;
    // The skeleton still carries the placeholder: the introduction stays in its own file next to
    // it and is not merged in at this stage.
    EXPECT_NE(read_bytes(work + "ZLN_tplan_temp.rtf").find("%INTRO%"), std::string::npos);

    // Without a rendered view from the scripts the host saved one.
    EXPECT_NE(calls("save_model_image").find("ZLN_model_view.png"), std::string::npos);
    // Reading the width back proves that the file is a picture that can be decoded, which the
    // existence check above does not.
    EXPECT_EQ(cl_ximage(work + "ZLN_pdf_report_files/ZLN_pdf_report.png").width(), 480);
    EXPECT_FALSE(fs::exists(work + "Arial_chars.txt"));  // fonts not embedded
    // Last, the converter is started on the argument file.
    EXPECT_TRUE(capture.has_line("Report: " + tree.path("application/quillpress/quillpress") + " " + work +
                                 "ZLN_tplan_args.txt"));
}

TEST_F(report_maker, the_next_report_starts_from_an_empty_work_folder) {
    // With embedding on, the first report leaves two files that a report without embedding does
    // not write. That makes them good witnesses for whether the second report starts from an empty
    // folder.
    set_flag("bzlreports_embed_fonts", true);
    set("s3dpdf_font_face_0", "Arial");
    make();
    // These two are assertions that end the test: if the first report had not written the files,
    // their absence after the second would prove nothing.
    ASSERT_TRUE(fs::exists(work + "Arial_chars.txt"));
    ASSERT_TRUE(fs::exists(work + "tplan_report_body.txt"));
    std::string first = work;
    set_flag("bzlreports_embed_fonts", false);
    // Removing a file that is not there is no error for fs::remove, so this line holds whether or
    // not the first run left a PDF.
    fs::remove(tree.path("out/shed.pdf"));
    make();
    // A new name together with a count of one shows that the folder was replaced by another and
    // not emptied and used again.
    EXPECT_NE(work, first);
    EXPECT_FALSE(fs::exists(first)) << "the folder of a report whose converter has ended is removed";
    EXPECT_EQ(report_folders().size(), 1u);
    EXPECT_TRUE(work.starts_with(data_folder + "report-")) << work;
    EXPECT_FALSE(fs::exists(work + "Arial_chars.txt"));
    EXPECT_FALSE(fs::exists(work + "tplan_report_body.txt"));
    EXPECT_TRUE(fs::exists(work + "ZLN_tplan_args.txt"));
}

TEST_F(report_maker, missing_installation_files_stop_the_report_with_an_error) {
    struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"quillpress", "QUILLPRESS not found: "},
        {"ZLReport_template.rtf", "'Template file' does not exist: "},
    };
    for (const auto& c : cases) {
        std::string path = application_folder + "/quillpress/" + c.file;
        // The content is kept so that the file can be put back at the end of the round. Without
        // that the second case would stop at the first case's missing file and report the wrong
        // error.
        std::string kept = read_bytes(path);
        fs::remove(path);
        capture.clear();
        make();
        // error_kind gives -1 for a message that was not reported, so this accepts the error
        // whatever its kind is. The message must end in the full path of the missing file.
        EXPECT_NE(capture.error_kind(std::string(c.error) + path), -1) << c.file;
        EXPECT_FALSE(fs::exists(work + "ZLN_tplan_args.txt")) << c.file;
        // Stopping means two things here: no argument file is left for the converter, and no
        // process is started.
        EXPECT_FALSE(capture.has_line("RUN PROCESS")) << c.file;
        tree.file("application/quillpress/" + std::string(c.file), kept);
    }
    // A project template of its own needs no default template.
    set("tplan_project_full_path", tree.folder("project"));
    set("tplan_project_base_name", "Office");
    // The project's template is found as Templates/<base name>_template.rtf below the project
    // folder, so the base name "Office" leads to Office_template.rtf.
    tree.file("project/Templates/Office_template.rtf", "{\\rtf1}");
    // The loop has put the default template back, so it must go again for the project's own
    // template to be what lets the report through.
    fs::remove(application_folder + "/quillpress/ZLReport_template.rtf");
    make();
    EXPECT_TRUE(fs::exists(work + "ZLN_tplan_args.txt"));
}

TEST_F(report_maker, a_report_document_that_cannot_be_written_stops_the_report) {
    // The image-area piece is missing: the skeleton is incomplete.
    set("izlreports_page_image_type", 1);
    // Page image type 1 makes the skeleton need this piece; with type 0, used further down, the
    // skeleton is written without it.
    fs::remove(application_folder + "/quillpress/skp_image_area_rtf.txt");
    make();
    EXPECT_EQ(capture.error_kind("Cannot open SKP image space file"), 2);
    EXPECT_FALSE(fs::exists(work + "ZLN_tplan_temp.rtf"));
    EXPECT_FALSE(fs::exists(work + "ZLN_tplan_args.txt"));

    // A piece cannot be created: the scripts' substitution leaves a folder of its name in the work folder.
    set("izlreports_page_image_type", 0);
    // The redefined method runs in the middle of the report, when the work folder already exists,
    // and finds it as the newest report-* folder. It makes a folder where the introduction file
    // should go, with another folder inside so that it is not empty and a plain delete cannot
    // clear it. Then it calls the real method, so the substitution itself still succeeds.
    ruby("alias plain_substitutions do_text_substitutions\n"
         "def do_text_substitutions(name)\n"
         "  work = Dir.glob(File.join(ENV['ZLN_APPDATA'], 'Tarnplan/PDF_Data/report-*')).max_by { |f| File.mtime(f) }\n"
         "  FileUtils.mkdir_p(File.join(work, 'tplan_report_intro.rtf/kept')) if name == 'tplan_report_intro'\n"
         "  plain_substitutions(name)\n"
         "end");
    // The errors of the first half are dropped, or the check for a reported error below would pass
    // without the second report failing.
    capture.clear();
    make();
    EXPECT_FALSE(capture.errors.empty());
    // The redefinition lives in the Ruby interpreter and not in the fixture, so it is undone here
    // before other tests call the method.
    ruby("alias do_text_substitutions plain_substitutions");
    // The obstacle is still in place, which shows that it was put in the work folder this report
    // really used.
    EXPECT_TRUE(fs::exists(work + "tplan_report_intro.rtf/kept"));
    EXPECT_FALSE(fs::exists(work + "ZLN_tplan_args.txt"));
    EXPECT_FALSE(capture.has_line("RUN PROCESS"));
}

TEST_F(report_maker, without_a_reports_folder_nothing_is_written) {
    // A plain file named "blocker" makes any folder below it impossible to create, whatever rights
    // the user running the tests has.
    tree.file("blocker");
    set("icomm_save_reports_to", 1);
    set("scomm_project_folder", tree.path("blocker/project"));
    make();
    EXPECT_NE(capture.error_kind("Project Folder: \"" + tree.path("blocker/project") +
                                 "\"\ncould not be located or created.\nCheck setting on the Project Options tab."),
              -1);
    EXPECT_FALSE(fs::exists(work + "ZLN_tplan_temp.rtf"));
    EXPECT_FALSE(fs::exists(work + "ZLN_tplan_args.txt"));
}

}  // namespace
}  // namespace zln
