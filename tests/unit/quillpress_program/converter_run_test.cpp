#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <new>

#include "platform/process/shell_open.h"
#include "quillpress/conversion_settings.h"
#include "quillpress/document_info.h"
#include "quillpress/pdf_kit/hpdf_kit.h"
#include "quillpress/pdf_kit/recording_kit.h"
#include "quillpress/quillpress_app.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;

// Keeps each box as "caption: text" and hands out the queued answers in order; once the queue is
// empty, a box gets the default answer of its buttons.
struct recording_boxes : cl_message_boxes {
    strings shown;
    std::deque<box_answer> answers;
    std::function<void()> on_show;
    box_answer show(const std::string& caption, const std::string& text, box_buttons buttons) override {
        shown.push_back(caption + ": " + text);
        // Called before the answer is taken, so a test can change the folder while the box is open
        // and the retry then sees the change.
        if (on_show) on_show();
        if (answers.empty()) return default_answer(buttons);
        box_answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

struct recording_opener : cl_pdf_opener {
    strings opened;
    bool answer = true;
    bool raises = false;  // as running out of memory in the opening would
    bool open(const std::string& path) override {
        // Noted before the throw, so a test can tell an opening that raised from one never tried.
        opened.push_back(path);
        if (raises) throw std::bad_alloc();
        return answer;
    }
};

// 14 November 2023, 22:13:20 UTC, given to the application as its clock so that the creation date
// can be compared exactly.
constexpr std::time_t run_time = 1700000000;

class ConverterRun : public ::testing::Test {
protected:
    void SetUp() override {
        previous_dir_ = fs::current_path();
        // Some tests pass bare names such as only.pdf, which are then looked for in this folder
        // and not where the tests were started.
        fs::current_path(folder_.path());
        // The factory holds its own share of the recording and gives it to each kit it makes, so
        // the calls can still be read after the application has let go of its kit.
        set_pdf_kit_factory([rec = recording_] { return std::make_unique<cl_recording_kit>(rec); });
        fs::copy_file(test::fixture_path("fonts_and_colours.rtf"), folder_ / "report.rtf");
    }
    void TearDown() override {
        // The factory and the current folder belong to the whole process, so both are put back for
        // the tests that follow. The folder is left here, before folder_ is destroyed.
        set_pdf_kit_factory(nullptr);
        fs::current_path(previous_dir_);
    }

    // An argument file naming the fixture report and the given output, then the further records.
    std::string write_args(const std::string& records, const std::string& pdf = "report.pdf", int launch = 1) {
        // The caller's records come before LAUNCH_PDF, so the launch argument decides and not a
        // record among them. The PDF name is joined to the test folder as given, with or without
        // an extension.
        std::string path = folder_ / "args.txt";
        test::write_file(path, "*@KEY:RTF;" + (folder_ / "report.rtf") + "\r\n*@KEY:PDF;" + (folder_ / pdf) + "\r\n" +
                                   records + "*@KEY:LAUNCH_PDF;" + std::to_string(launch) + "\r\n\r\n");
        return path;
    }

    // Makes a new application for each run but passes the same settings_, so a test whose cases
    // set different records empties it in between. Answers the status that the program would end
    // with.
    int run(const strings& args) {
        CquillpressApp app({boxes_, &opener_, [] { return run_time; }});
        return app.InitInstance(args, settings_);
    }

    // The files left in the test folder besides the inputs.
    strings outputs() const {
        strings found;
        for (const auto& e : fs::directory_iterator(folder_.path())) {
            std::string name = e.path().filename().string();
            if (name != "args.txt" && name != "report.rtf") found.push_back(name);
        }
        // A folder is listed in no fixed order; sorting lets the tests compare with a plain list.
        std::sort(found.begin(), found.end());
        return found;
    }

    test::temp_folder folder_;
    fs::path previous_dir_;
    std::shared_ptr<cl_kit_recording> recording_ = std::make_shared<cl_kit_recording>();
    recording_boxes boxes_;
    recording_opener opener_;
    cl_conversion_settings settings_;
};

TEST_F(ConverterRun, SetsUpTheDocumentSavesAndOpensThePdf) {
    std::string args = write_args(
        "*@KEY:CREATOR;Office (using ZLN Tarnplan QJ19qjd)\r\n*@KEY:AUTHOR;A. Writer\r\n"
        "*@KEY:DOCUMENT_TITLE;Furniture\r\n*@KEY:DOCUMENT_AUTHOR;B. Owner\r\n*@KEY:DOCUMENT_SUBJECT;Quantities\r\n"
        "*@KEY:DOCUMENT_KEYWORDS;desk chair\r\n*@KEY:PAGE_WIDTH;842\r\n*@KEY:PAGE_HEIGHT;595\r\n"
        "*@KEY:M_BHIDEMENUBAR;1\r\n*@KEY:M_BHIDETOOLBAR;0\r\n*@KEY:M_BHIDESIDEBAR;1\r\n");
    ASSERT_EQ(run({args}), 0) << ::testing::PrintToString(boxes_.shown);

    strings calls = recording_->calls;
    // The save is checked apart from the other calls, since its path ends in a descriptor number
    // that can differ from run to run. It is then taken out of the copy, and the rest must match
    // in full and in order.
    ASSERT_EQ(recording_->calls_of("SaveToFile").size(), 1u);
    const std::string save = recording_->calls_of("SaveToFile")[0];
    EXPECT_EQ(save.rfind("SaveToFile(1, \"/proc/self/fd/", 0), 0u) << "a file with no name yet: " << save;
    std::erase_if(calls, [](const std::string& c) { return c.starts_with("SaveToFile("); });
    // Field 6 is read before it is written because the producer joins the author with the kit's
    // own text: "A. Writer" and "recording kit" become "A. Writer; recording kit".
    EXPECT_EQ(calls, (strings{"CreateLibrary()", "SetOrigin(1, 1)", "SetPageDimensions(1, 842, 595)",
                              "CompressFonts(1, 1)", "SetViewerPreferences(1, 2, 1)", "SetViewerPreferences(1, 3, 1)",
                              "SetViewerPreferences(1, 4, 1)", "GetInformation(1, 6)", "SetInformation(1, 0, \"1.6\")",
                              "SetInformation(1, 1, \"B. Owner\")", "SetInformation(1, 2, \"Furniture\")",
                              "SetInformation(1, 3, \"Quantities\")", "SetInformation(1, 4, \"desk chair\")",
                              "SetInformation(1, 5, \"ZLN Tarnplan QJ19qjd\")",
                              "SetInformation(1, 6, \"A. Writer; recording kit\")",
                              "SetInformation(1, 7, \"" + pdf_date(run_time) + "\")", "SetInformation(1, 8, \" \")",
                              "SetTextColor(1, 0, 0, 0)", "SetOpenActionDestination(1, 1, -1)", "ReleaseLibrary(1)"}));
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(outputs(), strings{"report.pdf"}) << "the temporary file became the PDF";
    EXPECT_EQ(opener_.opened, strings{folder_ / "report.pdf"});
    // The folder of the argument file, not that of the report or the PDF, though all three are the
    // same here.
    EXPECT_EQ(settings_.argument_folder, folder_.path().string());
}

TEST_F(ConverterRun, OutputNameGetsThePdfExtensionUnlessItHasOne) {
    struct naming {
        const char* given;
        const char* written;
    };
    // Only the ending of the name counts, in capitals too: REPORT.PDF stays as it is, while
    // report.pdf.txt has its .pdf in the middle and gets another.
    for (auto [given, written] : {naming{"report", "report.pdf"}, naming{"REPORT.PDF", "REPORT.PDF"},
                                  naming{"report.pdf.txt", "report.pdf.txt.pdf"}}) {
        SCOPED_TRACE(given);
        EXPECT_EQ(run({write_args("", given, 0)}), 0);
        EXPECT_TRUE(fs::exists(folder_ / written));
        fs::remove(folder_ / written);
    }
}

TEST_F(ConverterRun, AFailedSaveIsReportedAndKeepsTheOldPdf) {
    test::write_file(folder_ / "report.pdf", "old");
    // The kit can fail in two ways, by answering 0 or by raising; both must give the same message
    // and leave the old file alone.
    for (bool raised : {false, true}) {
        SCOPED_TRACE(raised);
        boxes_.shown.clear();
        if (raised) recording_->fail("SaveToFile");
        else recording_->answer("SaveToFile", 0);
        EXPECT_EQ(run({write_args("")}), 1);
        EXPECT_EQ(boxes_.shown, strings{"ZLN QUILLPRESS Error: Cannot save the PDF file: " + (folder_ / "report.pdf")});
        EXPECT_EQ(test::read_file(folder_ / "report.pdf"), "old");
        // The list holds only the old PDF, so the unnamed file that was being written has left
        // nothing in the folder.
        EXPECT_EQ(outputs(), strings{"report.pdf"});
        EXPECT_TRUE(opener_.opened.empty());
    }
}

TEST_F(ConverterRun, APageThePdfCannotHoldEndsTheRunAndKeepsTheOldPdf) {
    // A real kit limited to two pages takes the place of the recording one, because the limit has
    // to be met while pages are added.
    set_pdf_kit_factory([] { return make_hpdf_kit(2); });
    test::write_file(folder_ / "report.pdf", "old");
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int line = 1; line <= 30; ++line) rtf += "Line " + std::to_string(line) + "\\par ";
    test::write_file(folder_ / "report.rtf", rtf + "}");
    // A page 100 points high holds at most ten lines of 10 point text, so thirty lines need three
    // pages or more and the third goes past the limit of two.
    EXPECT_EQ(run({write_args("*@KEY:PAGE_HEIGHT;100\r\n*@KEY:TOP_MARGIN;10\r\n*@KEY:BOTTOM_MARGIN;10\r\n")}), 1);
    EXPECT_EQ(boxes_.shown, strings{"ZLN QUILLPRESS Error: The report has more pages than the PDF can hold: after page 2, "
                                    "page 3 could not be added. The PDF file was not written: " +
                                    (folder_ / "report.pdf")});
    EXPECT_EQ(test::read_file(folder_ / "report.pdf"), "old");
    EXPECT_EQ(outputs(), strings{"report.pdf"}) << "no temporary file left";
    EXPECT_TRUE(opener_.opened.empty());

    // Within the limit the same report is written.
    set_pdf_kit_factory([] { return make_hpdf_kit(10); });
    boxes_.shown.clear();
    EXPECT_EQ(run({write_args("*@KEY:PAGE_HEIGHT;100\r\n*@KEY:TOP_MARGIN;10\r\n*@KEY:BOTTOM_MARGIN;10\r\n")}), 0);
    EXPECT_TRUE(boxes_.shown.empty()) << ::testing::PrintToString(boxes_.shown);
    EXPECT_NE(test::read_file(folder_ / "report.pdf"), "old");
}

// An error of another kind than memory while the report is read (here the kit failing on a call that
// only the conversion makes): the pages before it would pass for the whole report.
TEST_F(ConverterRun, AnUnknownErrorWhileReadingEndsTheRunAndKeepsTheOldPdf) {
    // The old content shows whether the run touched the file: it must still read "old" after the
    // failure.
    test::write_file(folder_ / "report.pdf", "old");
    recording_->fail("SetTextColor");
    EXPECT_EQ(run({write_args("")}), 1);
    EXPECT_EQ(boxes_.shown, strings{"RichText Table Error: Unknown Error reading file: " + (folder_ / "report.rtf")});
    // The run gives up before the save, so half a report never gets as far as a file.
    EXPECT_TRUE(recording_->calls_of("SaveToFile").empty());
    EXPECT_EQ(test::read_file(folder_ / "report.pdf"), "old");
    EXPECT_EQ(outputs(), strings{"report.pdf"}) << "no temporary file left";
    EXPECT_TRUE(opener_.opened.empty());
}

TEST_F(ConverterRun, AnOutputThatCannotBeWrittenAsksToRetry) {
    const std::string pdf = folder_ / "out/report.pdf";
    // One answer for each box: the retry finds the folder still missing and brings up the second
    // box, whose cancel ends the run.
    boxes_.answers = {box_answer::retry, box_answer::cancel};
    EXPECT_EQ(run({write_args("", "out/report.pdf")}), 1);
    EXPECT_EQ(boxes_.shown,
              (strings{"QUILLPRESS Error: Cannot write to file: " + pdf + "\n\nThe folder does not exist.",
                       "QUILLPRESS Error: (1) Still Cannot write to file: " + pdf + "\n\nThe folder does not exist."}));
    EXPECT_TRUE(recording_->calls_of("SaveToFile").empty());

    // The user makes room and retries.
    boxes_.shown.clear();
    boxes_.answers = {box_answer::retry};
    // The folder appears while the first box is open, so the retry succeeds and no second box is
    // shown.
    boxes_.on_show = [&] { fs::create_directory(folder_ / "out"); };
    EXPECT_EQ(run({write_args("", "out/report.pdf")}), 0);
    EXPECT_EQ(boxes_.shown.size(), 1u);
    EXPECT_TRUE(fs::exists(pdf));
}

TEST_F(ConverterRun, AFolderInThePlaceOfThePdfIsNotReplaced) {
    // A folder already holds the name of the PDF, so the finished file could not take it; the run
    // must stop at the box and leave the folder standing.
    fs::create_directory(folder_ / "report.pdf");
    EXPECT_EQ(run({write_args("")}), 1);
    ASSERT_EQ(boxes_.shown.size(), 1u) << "unanswered, the retry box ends the run";
    EXPECT_TRUE(fs::is_directory(folder_ / "report.pdf"));
}

TEST_F(ConverterRun, FailuresBeforeTheConversionEndTheRunWithTheirMessage) {
    fs::create_directory(folder_ / "folder.txt");
    test::write_file(folder_ / "empty.txt", "");
    // The key has the form of a font size record, but its number is -1. The message names both key
    // and value, so the user can find the line.
    test::write_file(folder_ / "bad.txt", "*@KEY:FONT-SIZE_-1;12\r\n");
    const std::string usage_caption = "QUILLPRESS (Release): ML13R";
    const std::string usage =
        usage_caption + ": Usage: quillpress argfile.txt  \n\nArgument file not specified.\n\n" + usage_caption;
    struct failure {
        strings args;
        std::string shown;
    };
    // Each case gets one step further or fails differently there: no argument or a .doc name gives
    // the usage, then come a missing file, a folder and a bad record. The empty file and the lone
    // only.pdf name no report, so they fail at opening the RTF, with the system's text for a file
    // not found.
    for (const auto& [args, shown] : std::vector<failure>{
             {{}, usage},
             {{"notes.doc"}, usage},
             {{folder_ / "missing.txt"}, "ZLN QUILLPRESS Error: Cannot open argument file: " + (folder_ / "missing.txt")},
             {{folder_ / "folder.txt"}, "ZLN QUILLPRESS Error: Error opening argument file:\n\n" + (folder_ / "folder.txt")},
             {{folder_ / "bad.txt"}, "ZLN QUILLPRESS Error: Unknown Error reading argument file. skey: : FONT-SIZE_-1 sdata: 12"},
             {{folder_ / "empty.txt"}, "ZLN QUILLPRESS Error: Error opening RTF file - \n" + std::string(std::strerror(ENOENT))},
             {{"only.pdf"}, "ZLN QUILLPRESS Error: Error opening RTF file - \n" + std::string(std::strerror(ENOENT))},
         }) {
        SCOPED_TRACE(::testing::PrintToString(args));
        boxes_.shown.clear();
        recording_->calls.clear();
        // Emptied so that a value read in one case cannot stand in for one that the next case
        // lacks.
        settings_ = {};
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(boxes_.shown, strings{shown});
        EXPECT_TRUE(recording_->calls_of("SaveToFile").empty());
        // The kit is released even when the run stops at its arguments, which also shows that it
        // was created before they were looked at.
        EXPECT_EQ(recording_->calls.back(), "ReleaseLibrary(1)");
        // The three names are the test's own inputs, which outputs() does not leave out.
        EXPECT_EQ(outputs(), (strings{"bad.txt", "empty.txt", "folder.txt"})) << "no PDF and no temporary file";
    }
}

TEST_F(ConverterRun, KitErrorsEndTheRunWithTheirMessage) {
    // The file has to exist for the drawing to be reached, since a background that cannot be read
    // is left out without ending the run. Its content does not matter to the recording kit.
    test::write_file(folder_ / "bg.png", "not read by the recording kit");
    struct kit_failure {
        const char* operation;
        std::string records;
        std::string shown;
    };
    // The message depends on where the kit fails: the document's information and viewer
    // preferences share one, drawing the background counts as processing the report, and setting
    // the page size falls to the general message.
    for (const auto& [operation, records, shown] : std::vector<kit_failure>{
             {"SetInformation", "", "ZLN QUILLPRESS Error: quillpress, QuickPDFexception occurred."},
             {"SetViewerPreferences", "", "ZLN QUILLPRESS Error: quillpress, QuickPDFexception occurred."},
             {"DrawImage", "*@KEY:BACKGROUND;" + (folder_ / "bg.png") + "\r\n",
              "ZLN QUILLPRESS Error: General Error processing RTF file - " + (folder_ / "report.rtf")},
             {"SetPageDimensions", "", "ZLN QUILLPRESS Error: Unknown Error in InitInstance."},
         }) {
        SCOPED_TRACE(operation);
        boxes_.shown.clear();
        recording_->calls.clear();
        recording_->fail(operation);
        EXPECT_EQ(run({write_args(records)}), 1);
        EXPECT_EQ(boxes_.shown, strings{shown});
        EXPECT_TRUE(recording_->calls_of("SaveToFile").empty());
        EXPECT_EQ(outputs(), strings{"bg.png"});
    }
}

TEST_F(ConverterRun, KitThatCannotBeLoadedStopsBeforeAnything) {
    // A factory that answers null stands for a kit that cannot be loaded; the run must say so and
    // create no file.
    set_pdf_kit_factory([] { return std::unique_ptr<cl_pdf_kit>(); });
    EXPECT_EQ(run({write_args("")}), 1);
    EXPECT_EQ(boxes_.shown, strings{"ZLN QUILLPRESS Error: Cannot load the PDF kit."});
    EXPECT_TRUE(outputs().empty());
}

TEST_F(ConverterRun, BackgroundCoversEveryPageLoadedOnceUnlessTiled) {
    test::write_file(folder_ / "bg.png", "x");
    // Two page breaks make three pages, the number that the counts below rest on.
    test::write_file(folder_ / "report.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard One\\page Two\\page Three\\par}");
    const std::string bg = "*@KEY:BACKGROUND;" + (folder_ / "bg.png") + "\r\n*@KEY:PAGE_WIDTH;600\r\n";
    ASSERT_EQ(run({write_args(bg)}), 0);
    EXPECT_EQ(recording_->calls_of("AddImageFromFile"), strings{"AddImageFromFile(1, \"" + (folder_ / "bg.png") + "\", 0)"})
        << "loaded for the first page, which the run draws, and not again for the pages the writer adds";
    // Two selections for three pages: the first page draws the image just loaded, and each later
    // page selects it again by its number before drawing.
    EXPECT_EQ(recording_->calls_of("SelectImage"), strings(2, "SelectImage(1, 1)"));
    // The image fills the page from its corner: 600 is the PAGE_WIDTH record, and 792 is the
    // height used when no PAGE_HEIGHT is given.
    EXPECT_EQ(recording_->calls_of("DrawImage"), strings(3, "DrawImage(1, 0, 0, 600, 792)"));

    recording_->calls.clear();
    ::testing::internal::CaptureStderr();
    // A background that is missing costs only the background: the run still ends with 0 and tells
    // of it on standard error.
    ASSERT_EQ(run({write_args("*@KEY:BACKGROUND;" + (folder_ / "gone.png") + "\r\n")}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "The page background " + (folder_ / "gone.png") + " cannot be read: left out\n")
        << "named once for the document";
    EXPECT_TRUE(recording_->calls_of("DrawImage").empty());

    recording_->calls.clear();
    ASSERT_EQ(run({write_args(bg + "*@KEY:BG_TILED;1\r\n")}), 0);
    EXPECT_TRUE(recording_->calls_of("DrawImage").empty());
}

TEST_F(ConverterRun, ThePdfIsOpenedOnlyWhenAskedAndNotForA3dReport) {
    struct launch {
        std::string records;
        int launch_pdf;
        bool opened;
    };
    // The opening is held back only when all three hold: APP is Tarnplan, U3D names a model and
    // USE_U3D is 1. The third row lacks the model and the fourth has another APP, so both are
    // opened; the first is simply not asked to open.
    for (const auto& [records, launch_pdf, opened] : std::vector<launch>{
             {"", 0, false},
             {"*@KEY:APP;Tarnplan\r\n*@KEY:U3D;model.u3d\r\n*@KEY:USE_U3D;1\r\n", 1, false},
             {"*@KEY:APP;Tarnplan\r\n*@KEY:USE_U3D;1\r\n", 1, true},
             {"*@KEY:APP;Other\r\n*@KEY:U3D;model.u3d\r\n*@KEY:USE_U3D;1\r\n", 1, true},
         }) {
        SCOPED_TRACE(records);
        opener_.opened.clear();
        // Without this the model named in the second row could still be set in the third, which
        // has none, and its PDF would not be opened.
        settings_ = {};
        EXPECT_EQ(run({write_args(records, "report.pdf", launch_pdf)}), 0);
        EXPECT_EQ(opener_.opened.size(), opened ? 1u : 0u);
    }
}

// The PDF stays made, whether the opener answers that it could not show it or fails on the way; the
// caller learns from the status, a user at a terminal from the box.
TEST_F(ConverterRun, APdfThatCannotBeShownIsToldWithItsPathAndItsOwnStatus) {
    for (bool raises : {false, true}) {
        SCOPED_TRACE(raises ? "the opening raises" : "the opener answers no");
        // Clears the noted paths together with both switches, so exactly one path is expected in
        // each round.
        opener_ = {};
        opener_.answer = false;
        opener_.raises = raises;
        boxes_.shown.clear();
        settings_ = {};
        // A status of its own and not the 1 of a failed conversion, so a caller knows that the PDF
        // is there.
        EXPECT_EQ(run({write_args("")}), zln::platform::made_but_not_opened_status);
        EXPECT_EQ(opener_.opened, strings{folder_ / "report.pdf"});
        EXPECT_EQ(boxes_.shown, strings{"ZLN QUILLPRESS Error: The PDF file was made, but no program could show it: " +
                                        (folder_ / "report.pdf")});
        EXPECT_EQ(outputs(), strings{"report.pdf"});
    }
}

// The creator is what follows "using" in the brackets, trimmed; without brackets the whole text is
// kept and the version added. The producer is the trimmed author and the kit's name, but an empty
// author and the house's own name both give the same fixed text.
TEST(DocumentInfo, CreatorAndProducerTexts) {
    EXPECT_EQ(creator_text("Office (using ZLN Tarnplan QJ19qjd)"), "ZLN Tarnplan QJ19qjd");
    EXPECT_EQ(creator_text("  Office (using Qadro_5D 7)  "), "Qadro_5D 7");
    EXPECT_EQ(creator_text("Office"), "Office, version: ML13R");
    EXPECT_EQ(producer_text("  A. Writer ", "kit 1"), "A. Writer; kit 1");
    EXPECT_EQ(producer_text("", "kit 1"), "Zelnor Systems, www.zelnor.example; kit 1");
    EXPECT_EQ(producer_text("Zelnor Systems", "kit 1"), "Zelnor Systems, www.zelnor.example; kit 1");
}

TEST(DocumentInfo, CreationDateIsAPdfDateInLocalTime) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may overwrite the memory that getenv pointed to; afterwards old only
    // tells whether there was a value.
    std::string saved = old ? old : "";
    // In TZ the sign counts hours west of Greenwich, opposite to the sign in the PDF date. EST5
    // turns 22:13:20 into 17:13:20 with -05'00', and IST-5:30 gives 03:43:20 on the next day with
    // +05'30'.
    for (auto [zone, expected] : {std::pair{"UTC0", "D:20231114221320+00'00'"}, std::pair{"EST5", "D:20231114171320-05'00'"},
                                  std::pair{"IST-5:30", "D:20231115034320+05'30'"}}) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the new zone now; not every local time function reads TZ
        // again by itself.
        tzset();
        EXPECT_EQ(pdf_date(run_time), expected) << zone;
    }
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    // The zone holds for the whole process, so it is read again after TZ is back, for the tests
    // that follow.
    tzset();
}

}  // namespace
}  // namespace quillpress
