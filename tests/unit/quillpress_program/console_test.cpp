/*
 * Checks the two ways the converter reaches its user: boxes written to standard error with answers
 * read from a file, and the starting of a viewer for the finished PDF. Environment variables
 * choose the behaviour, so the tests set them through a guard that puts the old values back. Small
 * shell scripts stand in for viewers and write down their arguments, which the tests then compare.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "quillpress/message_box.h"
#include "platform/process/shell_open.h"
#include "quillpress/pdf_opener.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

// Sets a variable, or removes it when value is null, until the end of the scope. An empty value is
// set as such, which the opener tests need to tell from an unset one.
class scoped_env {
public:
    scoped_env(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~scoped_env() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ConsoleMessageBoxes, WriteCaptionAndTextAndTakeAnswersFromTheFile) {
    test::temp_folder folder;
    // One line is used up by each box: "Retry" with its carriage return still means retry, "ok" is
    // not offered by the second box and gives cancel, "bogus" and "retry" leave the ok boxes at
    // ok, and the fifth box finds no line left.
    test::write_file(folder / "answers", "Retry\r\nok\nbogus\nretry\n");
    scoped_env answers("QUILLPRESS_ANSWERS", (folder / "answers").c_str());
    cl_console_message_boxes boxes;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(boxes.show("QUILLPRESS Error", "Cannot write", box_buttons::retry_cancel), box_answer::retry);
    // An answer the box does not offer, or no answer, gives the default.
    EXPECT_EQ(boxes.show("QUILLPRESS Error", "Still", box_buttons::retry_cancel), box_answer::cancel);
    EXPECT_EQ(boxes.show("T", "x", box_buttons::ok), box_answer::ok);
    EXPECT_EQ(boxes.show("T", "y", box_buttons::ok), box_answer::ok);
    EXPECT_EQ(boxes.show("T", "z", box_buttons::retry_cancel), box_answer::cancel);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "QUILLPRESS Error: Cannot write\nQUILLPRESS Error: Still\nT: x\nT: y\nT: z\n");
}

TEST(PdfOpener, StartsTheProgramWithThePathAsItsOneArgument) {
    test::temp_folder folder;
    const std::string stub = folder / "opener.sh";
    test::write_file(stub, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" + (folder / "args") + "\"\n");
    std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    cl_spawn_opener opener(stub);
    // A shell would split this name at the spaces and semicolon and run touch; one bracketed line
    // and no file x show that no shell read it.
    EXPECT_TRUE(opener.open(folder / "my report; $(touch x).pdf"));
    EXPECT_EQ(test::read_file(folder / "args"), "[" + (folder / "my report; $(touch x).pdf") + "]\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
    EXPECT_FALSE(cl_spawn_opener(folder / "missing").open("a.pdf"));
}

TEST(PdfOpener, ConfiguredByTheEnvironment) {
    {
        scoped_env opener("QUILLPRESS_OPENER", "");
        EXPECT_EQ(make_configured_opener(), nullptr);
    }
    {
        scoped_env opener("QUILLPRESS_OPENER", "true");
        auto configured = make_configured_opener();
        ASSERT_NE(configured, nullptr);
        EXPECT_TRUE(configured->open("a.pdf"));
    }
    {
        scoped_env opener("QUILLPRESS_OPENER", nullptr);
        scoped_env path("PATH", "/nonexistent");
        auto configured = make_configured_opener();
        ASSERT_NE(configured, nullptr) << "unset, the PDF is to be opened, and a failure to is told";
        EXPECT_FALSE(configured->open("a.pdf")) << "no xdg-open to be found";
    }
}

TEST(PdfOpener, WithoutTheVariableThePdfGoesToItsAssociatedProgram) {
    test::temp_folder folder;
    scoped_env registry("ZLN_REGISTRY", (folder / "registry").c_str());
    scoped_env opener("QUILLPRESS_OPENER", nullptr);
    scoped_env path("PATH", "/nonexistent");
    const std::string viewer = folder / "viewer";
    test::write_file(viewer, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" + (folder / "args") + "\"\n");
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    ASSERT_TRUE(zln::platform::set_association(".pdf", viewer));
    auto configured = make_configured_opener();
    ASSERT_NE(configured, nullptr);
    EXPECT_TRUE(configured->open(folder / "the report.pdf"));
    EXPECT_EQ(test::read_file(folder / "args"), "[" + (folder / "the report.pdf") + "]\n");
}

}  // namespace
}  // namespace quillpress
