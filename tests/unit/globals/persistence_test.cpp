/*
 * Checks how global variables are written to the profile file and read back. Values go in through
 * the typed setters or straight into the file, and come out as whole file text or through the
 * typed getters. Where nothing may be written, a stamp of the file taken before and after must be
 * equal. Each test starts with an empty table and a new folder, so any profile file found was made
 * by that test.
 */
#include "globals_fixture.h"

namespace zln {
namespace {

// A colour keeps red in its low byte, so 0x0000FF is written as #ff0000. A point takes three keys,
// and a fraction is written with nine digits.
TEST_F(GlobalsTest, ProfileFormsOfEachKind) {
    table().set_global_int("ix", -4, SAVE_PROFILE);
    table().set_global_bool("bx", true, OPTION_NON_DATABASE_GLOBAL);
    table().set_global_String("sx", "a b", SAVE_PROFILE);
    table().set_global_double("rx", 1.0 / 3, SAVE_PROFILE);
    table().set_global_COLORREF("cx", 0x0000FF, SAVE_PROFILE);
    table().set_global_fpt("pfoo", {1, 2, 3}, SAVE_PROFILE);
    EXPECT_EQ("[Globals]\r\nix=-4\r\nbx=1\r\nsx=a b\r\nrx=0.333333333\r\ncx=#ff0000\r\npfoo_x=1\r\npfoo_y=2\r\npfoo_z=3\r\n",
              read_file(profile_path()));
}

TEST_F(GlobalsTest, LoadingReadsTheProfileFormsBack) {
    write_file(profile_path(),
               "[Globals]\r\ncx=rgb(1, 2, 3)\r\npfoo_x=1.5\r\npfoo_z=-2\r\nsx=text\r\nrx=0.5\r\nix=12abc\r\n");
    auto before = profile_stamp();
    // No kind is passed, only the name and the save type. The last two names are not in the file:
    // they get empty values, and the lookup must not add them to it.
    for (const char* name : {"cx", "pfoo", "sx", "rx", "ix", "sabsent", "cabsent"})
        table().find_global(name, SAVE_PROFILE, 0);
    // rgb(1, 2, 3) puts red lowest and blue highest, which gives 0x030201. Further down, the
    // missing pfoo_y reads as 0 and 12abc as its leading number, 12.
    EXPECT_EQ(0x030201u, table().lookup("cx")->get_COLORREF_value());
    EXPECT_EQ("(1.5, 0, -2)", table().lookup("pfoo")->get_string_value());
    EXPECT_EQ("text", table().lookup("sx")->get_string_value());
    EXPECT_EQ(0.5, table().lookup("rx")->get_double_value());
    EXPECT_EQ(12, table().lookup("ix")->get_int_value());
    EXPECT_EQ("", table().lookup("sabsent")->get_string_value());
    EXPECT_EQ(0u, table().lookup("cabsent")->get_COLORREF_value());
    EXPECT_EQ(before, profile_stamp());
}

// Getters hand a profile-saved global back to the profile after each read, but an unchanged text is
// not written again: reads leave the file, and what other running instances wrote into it, alone.
TEST_F(GlobalsTest, ReadsWriteOnlyWhenTheStoredTextDiffers) {
    write_file(profile_path(), "[Globals]\r\nsx=stored\r\nrx=0.5\r\ncx=#ff0000\r\npfoo_x=1\r\npfoo_y=2\r\npfoo_z=3\r\n");
    for (const char* name : {"sx", "rx", "cx", "pfoo"}) table().find_global(name, SAVE_PROFILE, 0);
    // The file text expected at the end has no ix key, so neither this preset nor the reads of ix
    // may write one.
    table().preset_global_int("ix", SAVE_PROFILE, 3, 0, 0, 0, 0);
    auto before = profile_stamp();
    for (int i = 0; i < 2; ++i) {
        table().get_global_String("sx", 0, 0);
        table().get_global_double("rx", 0, 0);
        table().get_global_COLORREF("cx", 0, 0);
        table().get_global_fpt("pfoo", 0, 0);
        table().get_global_int("ix", 0, 0);
    }
    EXPECT_EQ(before, profile_stamp());

    // Another instance adds a key; this one's reads keep it.
    write_file(profile_path(), read_file(profile_path()) + "sother=from elsewhere\r\n");
    before = profile_stamp();
    table().get_global_String("sx", 0, 0);
    EXPECT_EQ(before, profile_stamp());

    // The save type is 0 here, yet the value is saved, because sx was registered with SAVE_PROFILE
    // above. The write has to merge into the file as it now stands: sx changes in place and
    // sother, which this table never loaded, survives.
    table().set_global_String("sx", "second", 0);
    EXPECT_NE(before, profile_stamp());
    EXPECT_EQ("[Globals]\r\nsx=second\r\nrx=0.5\r\ncx=#ff0000\r\npfoo_x=1\r\npfoo_y=2\r\npfoo_z=3\r\nsother=from elsewhere\r\n",
              read_file(profile_path()));
    before = profile_stamp();
    table().set_global_String("sx", "second", 0);
    EXPECT_EQ(before, profile_stamp()) << "setting the same value again writes nothing";
}

TEST_F(GlobalsTest, OnlyProfileSaveTypesTouchTheProfile) {
    // Each type gets a name of its own, such as sx0 and sx1, so no variable carries over the type
    // of another.
    for (int t : {0, 1, 3, 4, 6, 7, 8}) {
        std::string name = format("sx%d", t);
        table().set_global_String(name, "v", t);
        table().get_global_String(name, 0, t);
    }
    table().save_all_globals();
    EXPECT_FALSE(std::filesystem::exists(profile_path()));
}

}  // namespace
}  // namespace zln
