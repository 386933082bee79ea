/*
 * Checks the table of report global presets and the ways its values reach the globals table.
 * preset_report_globals declares the whole sequence: mode 0 fills in what is not there yet, and
 * mode 1 puts defaults back except for a fixed group. Globals saved in the profile take their
 * value from it and write changes back to it. A report global used before that call is declared
 * from its preset on the spot, and the later call keeps the value it has by then.
 */
#include <map>
#include <set>

#include "globals/globals_fixture.h"
#include "zln/foundation/globals/report_global_presets.h"

namespace zln {
namespace {

using ReportPresetsTest = GlobalsTest;

// Maps a preset's kind to the kind of variable that holds it. Bools have no kind of their own and
// are stored as integers.
int kind_of(preset_kind kind) {
    switch (kind) {
    case preset_kind::int_value:
    case preset_kind::bool_value: return KIND_INT;
    case preset_kind::text: return KIND_STRING;
    case preset_kind::double_value: return KIND_DOUBLE;
    case preset_kind::colour: return KIND_COLORREF;
    }
    return 0;
}

TEST_F(ReportPresetsTest, SequenceHoldsEveryKindOnceByName) {
    auto presets = report_global_presets();
    // The five counts below add up to this total (85 + 55 + 61 + 24 + 26 = 251), so a new preset
    // means changing the total, the count of its kind and the number of names.
    ASSERT_EQ(251u, presets.size());
    std::map<preset_kind, int> counts;
    std::set<std::string> names;
    int always_mode_0 = 0, zero_means_default = 0;
    for (const auto& p : presets) {
        ++counts[p.kind];
        names.insert(p.name);
        // The flags are bools, so adding them counts the presets that carry them.
        always_mode_0 += p.always_mode_0;
        zero_means_default += p.zero_means_default;
    }
    EXPECT_EQ(85, counts[preset_kind::int_value]);
    EXPECT_EQ(55, counts[preset_kind::bool_value]);
    EXPECT_EQ(61, counts[preset_kind::text]);
    EXPECT_EQ(24, counts[preset_kind::double_value]);
    EXPECT_EQ(26, counts[preset_kind::colour]);
    EXPECT_EQ(26, always_mode_0);
    EXPECT_EQ(9, zero_means_default);
    EXPECT_EQ(251u, names.size());

    // Each name's first letter makes the variable of the preset's kind, with the preset's save type.
    preset_report_globals(0);
    for (const auto& p : presets) {
        const cl_variable_base* v = table().lookup(p.name);
        ASSERT_NE(nullptr, v) << p.name;
        EXPECT_EQ(kind_of(p.kind), v->kind()) << p.name;
        EXPECT_EQ(p.save_type, v->save_type()) << p.name;
    }
    EXPECT_TRUE(error_texts().empty());
}

TEST_F(ReportPresetsTest, DefaultsOnAnEmptyProfile) {
    preset_report_globals(0);
    EXPECT_EQ(10, table().get_global_int("i3dpdf_font_size_5", 0, 0));
    EXPECT_EQ(0xFFE4C0u, table().get_global_COLORREF("c3dpdf_section_color", 0, 0));
    // A COLORREF holds blue in its high byte, so this is pure blue, not red.
    EXPECT_EQ(0xFF0000u, table().get_global_COLORREF("c3dpdf_font_color_1", 0, 0));
    EXPECT_EQ("Tarnplan Report", table().get_global_String("tplan_report_title", 0, 0));
    // The default keeps its placeholders as they are; presetting does not fill in the model or
    // scene.
    EXPECT_EQ("Sample Heading: %model% - %scene%", table().get_global_String("tplan_report_heading", 0, 0));
    EXPECT_EQ("Sq. in.,", table().get_global_String("szl_area_by_matl_fieldname1", 0, 0));
    EXPECT_EQ(3, table().get_global_int("i3dpdf_button_hightlight_mode", 0, 0));
    EXPECT_EQ(35, table().get_global_int("ir3dpdf_section_opacity", 0, 0));
    EXPECT_EQ(1.0, table().get_global_double("zlreports_logo_height", 0, 0));
    EXPECT_EQ(0.9, table().get_global_double("r3dpdf_attenuation", 0, 0));
    EXPECT_EQ(-40, table().get_global_int("i3dpdf_minz", 0, 0));
    EXPECT_TRUE(table().get_global_bool("btplan_launch_report", 0, 0));
    EXPECT_EQ(750, table().get_global_int("izlrtopdf_dialog_ht", 0, 0));
    EXPECT_EQ("$area", table().get_global_String("szl_last_area_field_name", 0, 0));
    EXPECT_EQ("Zelnor Systems - Tarnplan", table().get_global_String("spdf_author", 0, 0)) << "the product's own";
    // The report pages' own globals: a new report includes its table.
    EXPECT_TRUE(table().get_global_bool("bzlreports_include_report", 0, 0));
    EXPECT_EQ(4, table().get_global_save_type("stp_substitution_value_15"));
}

TEST_F(ReportPresetsTest, TitleFollowsTheEdition) {
    // The default title is chosen while presetting, so the flag has to be set first. Without it
    // the same call gives "Tarnplan Report".
    table().set_global_bool("btplan_is_qadro_5d", true, 0);
    preset_report_globals(0);
    EXPECT_EQ("Qadro 5D Report", table().get_global_String("tplan_report_title", 0, 0));
}

TEST_F(ReportPresetsTest, ProfileValuesReachOnlyProfileSavedGlobals) {
    // Has to exist before the presets are declared, because that is when the profile is read. The
    // 0 for btplan_launch_report beats a default of true, while the 30 for the font height is
    // ignored and the default of 20 stands.
    write_file(profile_path(),
               "[Globals]\r\nbtplan_launch_report=0\r\nszl_last_area_name_field=$tag\r\nitplan_font_0_height=30\r\n"
               "izlrtopdf_dialog_wd=900\r\n");
    preset_report_globals(0);
    EXPECT_FALSE(table().get_global_bool("btplan_launch_report", 0, 0));
    EXPECT_EQ("$tag", table().get_global_String("szl_last_area_name_field", 0, 0));
    EXPECT_EQ(900, table().get_global_int("izlrtopdf_dialog_wd", 0, 0));
    EXPECT_EQ(20, table().get_global_int("itplan_font_0_height", 0, 0)) << "model-saved: the profile is not read";
}

TEST_F(ReportPresetsTest, ZeroMeansDefaultOnlyForStoredValues) {
    preset_report_globals(0);
    EXPECT_EQ(24, table().get_global_int("i3dpdf_font_size_0", 0, 0));
    // This zero is set in memory after the default of 24 was taken, so the second call must leave
    // it alone.
    table().set_global_int("i3dpdf_font_size_0", 0, 0);
    preset_report_globals(0);
    EXPECT_EQ(0, table().get_global_int("i3dpdf_font_size_0", 0, 0));
}

TEST_F(ReportPresetsTest, ModeOneResetsAllButTheFixedGlobals) {
    preset_report_globals(0);
    // Three of these six changes survive mode 1: the font face, the dialog position and the area
    // name field. The other three go back to their defaults: the height from 30 to 20, the margin
    // from 2 to 0.25 and the launch flag to true.
    table().set_global_String("tplan_font_0_face", "Courier New", 0);
    table().set_global_int("itplan_font_0_height", 30, 0);
    table().set_global_int("izlrtopdf_dialog_x", 120, 0);
    table().set_global_String("szl_area_name_field", "tag", 0);
    table().set_global_bool("btplan_launch_report", false, 0);
    table().set_global_double("rzlreports_left_margin", 2, 0);
    // Setting a profile-saved global writes the profile at once. This also gives the last check a
    // 0 that the reset has to replace.
    EXPECT_NE(std::string::npos, read_file(profile_path()).find("btplan_launch_report=0"));

    preset_report_globals(1);
    EXPECT_EQ("Courier New", table().get_global_String("tplan_font_0_face", 0, 0));
    EXPECT_EQ(20, table().get_global_int("itplan_font_0_height", 0, 0));
    EXPECT_EQ(120, table().get_global_int("izlrtopdf_dialog_x", 0, 0));
    EXPECT_EQ("tag", table().get_global_String("szl_area_name_field", 0, 0));
    EXPECT_EQ(0.25, table().get_global_double("rzlreports_left_margin", 0, 0));
    EXPECT_TRUE(table().get_global_bool("btplan_launch_report", 0, 0));
    // A reset counts as a change like any other: it marks the variable, and for a profile-saved
    // global it is written through to the file.
    EXPECT_TRUE(table().lookup("itplan_font_0_height")->is_changed());
    EXPECT_NE(std::string::npos, read_file(profile_path()).find("btplan_launch_report=1"));
}

TEST_F(ReportPresetsTest, ModeZeroAgainLeavesValues) {
    preset_report_globals(0);
    // Changed after the first declaration, so these stand for a user's own values, which a
    // repeated mode 0 must not overwrite.
    table().set_global_String("tplan_report_caption", "Mine", 0);
    table().set_global_COLORREF("c3dpdf_page_color", 0x123456, 0);
    preset_report_globals(0);
    EXPECT_EQ("Mine", table().get_global_String("tplan_report_caption", 0, 0));
    EXPECT_EQ(0x123456u, table().get_global_COLORREF("c3dpdf_page_color", 0, 0));
}

// Before the scripts declare the report globals, whatever reaches one first meets its preset, never the
// zero of its kind; the trace names each, and what the caller set or declared itself stays.
TEST_F(ReportPresetsTest, AReportGlobalFirstUsedUndeclaredTakesItsPreset) {
    // The default is true, so the false read below can only come from this profile line.
    write_file(profile_path(), "[Globals]\r\nbtplan_launch_report=0\r\n");
    EXPECT_EQ("Tarnplan Report", table().get_global_String("tplan_report_title", 1, 0)) << "a read";
    EXPECT_EQ(0.25, table().get_global_double("rzlreports_left_margin", 0, 0));
    EXPECT_EQ(10, table().get_global_int("itplan_font_7_height", 0, 0));
    EXPECT_FALSE(table().get_global_bool("btplan_launch_report", 0, 0)) << "profile-saved: read as the preset reads";
    EXPECT_EQ(4, table().get_global_save_type("tplan_report_title"));
    // One line although the title is used again just above: the first use declares it, and later
    // uses find it there.
    EXPECT_EQ(1, lines_ending_with("used before its preset, declared now: tplan_report_title"));
    EXPECT_EQ(0, lines_ending_with("Global not preset properly: tplan_report_title"));

    // A write keeps its value and takes the preset's save type; so does a dialog item's binding, which
    // brings no default of its own; a declaration with its own default stands.
    table().set_global_String("tplan_font_6_face", "Verdana", 0);
    EXPECT_EQ("Verdana", table().get_global_String("tplan_font_6_face", 0, 0));
    // The set call passed 0, so the 4 comes from the preset: the caller supplies the value and the
    // preset supplies how it is saved.
    EXPECT_EQ(4, table().get_global_save_type("tplan_font_6_face"));
    // The empty default counts as none given, so the preset's paper size fills in.
    table().preset_global_String("tplan_page_size", 1, "", 1, 0, 0, 0);
    EXPECT_EQ("Letter (8.5x11)", table().get_global_String("tplan_page_size", 0, 0));
    // Here the caller's 30 wins over the preset's 20, because the declaration names a default of
    // its own.
    table().preset_global_int("itplan_font_0_height", 4, 30, 0, 0, 0, 0);
    EXPECT_EQ(30, table().get_global_int("itplan_font_0_height", 0, 0));
    // Even a bare find_global, which gives no value, returns the variable with its preset colour
    // already in it.
    EXPECT_EQ(0x800000u, table().find_global("ctplan_font_5_color", 0, 0)->get_COLORREF_value());

    // Other names are created with their zero as before, and the declaration later keeps every value.
    EXPECT_EQ(0, table().get_global_int("itplan_not_a_report_global", 0, 0));
    // Drops the lines from the first uses above, so that the count below covers just the full
    // declaration.
    clear_traces();
    preset_report_globals(0);
    EXPECT_EQ("Verdana", table().get_global_String("tplan_font_6_face", 0, 0));
    EXPECT_EQ(30, table().get_global_int("itplan_font_0_height", 0, 0));
    // The heading was not touched earlier in this test, so the full declaration is what creates
    // it, and that must not be traced as an early use.
    EXPECT_EQ(0, lines_ending_with("used before its preset, declared now: tplan_report_heading"))
        << "the scripts' declaration is not a first use";
    EXPECT_TRUE(error_texts().empty());
}

}  // namespace
}  // namespace zln
