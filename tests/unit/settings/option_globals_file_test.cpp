/*
 * Checks the text form of the option globals, one "name; value" line per global, from both sides.
 * The writer sorts the globals by name, escapes texts and, in environment mode, appends a block of
 * preview settings. The reader parses such lines, compares them with the current values and sets a
 * global when the two differ; that result decides whether the scripts are called. The tests share
 * the globals table, so those that loop over cases refill or empty it for each case.
 */
#include <cmath>

#include "settings_fixture.h"
#include "zln/foundation/globals/option_globals_file.h"

namespace zln {
namespace {

class OptionGlobalsTest : public SettingsTest {
protected:
    // The option globals of one small set-up: every kind, and save types that are left out.
    void make_globals() {
        table().set_global_int("ia", 5, 0);
        table().preset_global_bool("bflag", OPTION_GLOBAL, true, 0, 0, 0, 0);
        // Colours are written as decimal numbers, so this one appears in the file as 255.
        table().preset_global_COLORREF("cshade", SAVE_DATABASE, 0x0000FF, 0, 0, 0, 0);
        table().set_global_double("rgap", 0.5, 0);
        table().find_global("pview", OPTION_GLOBAL, 0);
        table().set_global_fpt("pview", {1, 2.5, -3}, 0);
        table().set_global_String("stext", "a\\b\nc", 0);
        // None of these six save types may reach the file, so no iskipped name occurs in the
        // expected texts.
        for (int t : {1, 2, 5, 6, 7, 8}) table().find_global(format("iskipped%d", t), t, 0);
        table().set_global_int("ilu_image_filters", 3, 0);
        table().set_global_String("slu_image_filters", "*.png", 0);
    }
    // Runs the line reader on the text; true when it set a global.
    bool apply(const std::string& text) {
        write("lines.zln", text);
        cl_input_file file;
        EXPECT_TRUE(file.open(path("lines.zln"), true, __FILE__, __LINE__));
        return apply_option_globals_lines(file);
    }
};

// In the file a backslash is doubled and a line break becomes a backslash and an n. The last line
// is there although make_globals does not set that global: the writer creates it, empty. The two
// image filter globals are missing because blu_remember_filters is not set.
const std::string plain_lines =
    "bflag; 1\r\ncshade; 255\r\nia; 5\r\npview; (1, 2.5, -3)\r\nrgap; 0.5\r\nstext; a\\\\b\\nc\r\nsvyq_foreground_image; \r\n";

TEST_F(OptionGlobalsTest, WriterTakesMemoryAndModelGlobalsInByteOrder) {
    make_globals();
    // The first letter x stands for no kind of variable. The writer reports the name, leaves it
    // out and still writes the rest.
    table().find_global("xodd", 0, 0);
    write_option_globals_to_settings_file(path("options.txt"));
    EXPECT_EQ(plain_lines, read("options.txt"));
    EXPECT_EQ(std::vector<std::string>{"Unknown option_global: xodd"}, error_texts());
}

TEST_F(OptionGlobalsTest, ImageFiltersOnlyWhenRemembered) {
    make_globals();
    // The switch is written along with the two filters it lets in. Byte order puts
    // ilu_image_filters after ia and slu_image_filters between rgap and stext.
    table().set_global_bool("blu_remember_filters", true, 0);
    write_option_globals_to_settings_file(path("options.txt"));
    EXPECT_EQ("bflag; 1\r\nblu_remember_filters; 1\r\ncshade; 255\r\nia; 5\r\nilu_image_filters; 3\r\npview; (1, 2.5, -3)\r\n"
              "rgap; 0.5\r\nslu_image_filters; *.png\r\nstext; a\\\\b\\nc\r\nsvyq_foreground_image; \r\n",
              read("options.txt"));
}

TEST_F(OptionGlobalsTest, EnvironmentPreviewBlockFollowsTheGlobals) {
    // The two cases cover both sides of each choice. With hide_model 1 the foreground is inactive
    // and its image, blend and multiply lines drop out. With display_in 2 the last three lines
    // turn from 0 to 1.
    struct block_case {
        int hide_model;
        int display_in;
        const char* block;
    } cases[] = {
        {0, 1,
         "#; for environment preview\r\nilu_max_render_passes; 2\r\nblu_no_render_limit; 0\r\nilu_render_size; 5\r\n"
         "ilu_resx; 640\r\nilu_resy; 480\r\nbvyq_foreground_active; 1\r\nsvyq_foreground_image; C:\\\\alpha\\\\new.png\r\n"
         "ivyq_foreground_image_blend; 100\r\nbvyq_foreground_use_multiply_mode; 0\r\n"
         "bvyq_foreground_use_edge_lines; 0\r\nblu_prompt_when_image_done; 0\r\nblu_show_close_batch_warning; 0\r\n"
         "blu_preview_mode; 1\r\nblu_preview_use_auto_image; 0\r\nblu_preview_launch_when_image_done; 0\r\n"
         "blu_preview_close_window_when_image_done; 0\r\n"},
        {1, 2,
         "#; for environment preview\r\nilu_max_render_passes; 2\r\nblu_no_render_limit; 0\r\nilu_render_size; 5\r\n"
         "ilu_resx; 640\r\nilu_resy; 480\r\nbvyq_foreground_active; 0\r\n"
         "bvyq_foreground_use_edge_lines; 0\r\nblu_prompt_when_image_done; 0\r\nblu_show_close_batch_warning; 0\r\n"
         "blu_preview_mode; 1\r\nblu_preview_use_auto_image; 1\r\nblu_preview_launch_when_image_done; 1\r\n"
         "blu_preview_close_window_when_image_done; 1\r\n"},
    };
    for (const auto& c : cases) {
        table().remove_all();
        // Set with 1, a save type the writer skips, these six globals shape the block but get no
        // line of their own. The file therefore starts with svyq_foreground_image alone.
        table().set_global_String("sfill_ov_model_mode", "environment", 1);
        table().set_global_int("ilu_render_preview_resx", 640, 1);
        table().set_global_int("ilu_render_preview_resy", 480, 1);
        table().set_global_int("ilu_render_preview_hide_model", c.hide_model, 1);
        table().set_global_int("ilu_render_preview_display_in", c.display_in, 1);
        table().set_global_String("szln_alpha_image", "C:\\alpha\\new.png", 1);
        write_option_globals_to_settings_file(path("preview.txt"));
        EXPECT_EQ(std::string("svyq_foreground_image; \r\n") + c.block, read("preview.txt"));
    }
}

TEST_F(OptionGlobalsTest, WriterFailuresAreReported) {
    // An empty name leaves a trace line but no entry in errors, which is why the next failure is
    // expected as errors[0].
    write_option_globals_to_settings_file("");
    EXPECT_EQ(1, lines_ending_with("Cannot write option globals. File name not set"));
    EXPECT_NE(nullptr, table().lookup("svyq_foreground_image")) << "created before the path is checked";

    std::string bad = path("missing/options.txt");
    write_option_globals_to_settings_file(bad);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(format("Cannot create option global file: %s. \n\nMake sure this location exists and is writable on your "
                     "computer",
                     bad),
              errors[0].first);
    EXPECT_EQ(2, errors[0].second);

    cl_output_file closed;
    write_option_globals_to_open_file(closed);
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ("Options Global FIle not found", errors[1].first);
}

TEST_F(OptionGlobalsTest, ReaderSetsOnlyWhatDiffers) {
    make_globals();
    // NaN is unequal even to itself, so reading "nan" over it counts as a change.
    table().set_global_double("rnan", std::nan(""), 0);
    struct compare_case {
        // File text as the reader sees it. An unknown escape such as \b keeps its backslash, so
        // a\b\nc equals the current text; in a\\b\\nc the second pair gives a backslash and an n
        // instead of a line break, which differs.
        const char* line;
        // What the reader should return. A bool compares by truth, so 5 equals 1; a point
        // tolerates 0.00000001 but not 0.001; a name of unknown kind sets nothing.
        bool changes;
    } cases[] = {
        {"bflag; 5", false},         {"bflag; 0", true},
        {"ia; 5", false},            {"ia; 6", true},
        {"cshade; 255", false},      {"cshade; 256", true},
        {"rgap; 0.5", false},        {"rgap; 0.25", true},
        {"rnan; nan", true},
        {"stext; a\\b\\nc", false}, {"stext; a\\\\b\\\\nc", true},
        {"pview; (1.00000001, 2.5, -3)", false}, {"pview; (1.001, 2.5, -3)", true},
        {"xodd; 1", false},
    };
    for (const auto& c : cases) {
        // Undoes what the case before changed, for example ia back from 6 to 5.
        make_globals();
        EXPECT_EQ(c.changes, apply(std::string(c.line) + "\r\n")) << c.line;
    }
}

TEST_F(OptionGlobalsTest, ReaderLineRules) {
    EXPECT_TRUE(apply("# ia; 1\r\n\r\n  ia ;  7  \r\n"));
    EXPECT_EQ(7, table().get_global_int("ia", 0, 0));
    // No name, no semicolon and a comment line: none of the three sets anything, so ia keeps its
    // 7.
    EXPECT_FALSE(apply("; ia 8\r\nia 8\r\n#ia; 8\r\n"));
    EXPECT_EQ(7, table().get_global_int("ia", 0, 0));
    // Lines may end in a bare line feed, and only the first semicolon separates, so the value of
    // sname keeps its own.
    EXPECT_TRUE(apply("pview; (1, 2, 3)\nsname; a; b\n"));
    EXPECT_EQ(2, table().get_global_fpt("pview", 0, 0).y);
    EXPECT_EQ("a; b", table().get_global_String("sname", 0, 0));
    // The reader refuses this name: a settings file must not be able to set the launch command.
    EXPECT_FALSE(apply("szlreports_csv_launch_command; /tmp/evil\r\n"));
    EXPECT_EQ("", table().get_global_String("szlreports_csv_launch_command", 0, 0));
}

TEST_F(OptionGlobalsTest, TextsSurviveAWriteAndARead) {
    // Each text goes wrong if escaping is lopsided: in C:\new, an undoubled backslash would be
    // read back as a line break.
    const char* texts[] = {"C:\\new\\plan", "two\nlines", "\\n", "trailing\\", "\\\\server\\share", "a\\\\nb"};
    for (const char* text : texts) {
        table().remove_all();
        table().set_global_String("stext", text, 0);
        write_option_globals_to_settings_file(path("round.zln"));
        // A different value forces the reader to set the global; otherwise the text left in memory
        // would pass the check unread.
        table().set_global_String("stext", "changed", 0);
        read_globals_from_settings_file(path("round.zln"));
        EXPECT_EQ(text, table().get_global_String("stext", 0, 0)) << read("round.zln");
    }
}

TEST_F(OptionGlobalsTest, ScriptsHearOnlyOfAChange) {
    make_globals();
    write_option_globals_to_settings_file(path("style.zln"));
    read_globals_from_settings_file(path("style.zln"));
    EXPECT_EQ("", script_calls()) << "every value equals the current one";

    table().set_global_int("ia", 9, 0);
    read_globals_from_settings_file(path("style.zln"));
    EXPECT_EQ(5, table().get_global_int("ia", 0, 0));
    EXPECT_EQ("rb_save_globals_to_sketchup_model,rb_ok_to_save_globals", script_calls());

    // Neither call may add to the script calls, so the list is still the one recorded for the
    // change of ia.
    read_globals_from_settings_file(path("missing.zln"));
    read_globals_from_settings_file("");
    EXPECT_EQ("rb_save_globals_to_sketchup_model,rb_ok_to_save_globals", script_calls());
}

}  // namespace
}  // namespace zln
