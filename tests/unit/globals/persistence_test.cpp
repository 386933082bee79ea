#include "globals_fixture.h"

namespace zln {
namespace {

class PersistenceTest : public GlobalsTest {
protected:
    void SetUp() override {
        GlobalsTest::SetUp();
        store.install();
    }
    profile_fixture store;
};

TEST_F(PersistenceTest, ProfileFormsOfEachKind) {
    table().set_global_int("ix", -4, SAVE_PROFILE);
    table().set_global_bool("bx", true, OPTION_NON_DATABASE_GLOBAL);
    table().set_global_String("sx", "a b", SAVE_PROFILE);
    table().set_global_double("rx", 1.0 / 3, SAVE_PROFILE);
    table().set_global_COLORREF("cx", 0x0000FF, SAVE_PROFILE);
    table().set_global_fpt("pfoo", {1, 2, 3}, SAVE_PROFILE);
    const std::map<std::string, std::string> expected = {
        {"ix", "-4"},         {"bx", "1"},        {"sx", "a b"},      {"rx", "0.333333333"},
        {"cx", "#ff0000"},    {"pfoo_x", "1"},    {"pfoo_y", "2"},    {"pfoo_z", "3"},
    };
    EXPECT_EQ(expected, store.profile);
}

TEST_F(PersistenceTest, LoadingReadsTheProfileFormsBack) {
    store.profile = {{"cx", "rgb(1, 2, 3)"}, {"pfoo_x", "1.5"}, {"pfoo_z", "-2"}, {"sx", "text"}, {"rx", "0.5"},
                     {"ix", "12abc"}};
    for (const char* name : {"cx", "pfoo", "sx", "rx", "ix", "sabsent", "cabsent"}) table().find_global(name, SAVE_PROFILE, 0);
    EXPECT_EQ(0x030201u, table().lookup("cx")->get_COLORREF_value());
    EXPECT_EQ("(1.5, 0, -2)", table().lookup("pfoo")->get_string_value());
    EXPECT_EQ("text", table().lookup("sx")->get_string_value());
    EXPECT_EQ(0.5, table().lookup("rx")->get_double_value());
    EXPECT_EQ(12, table().lookup("ix")->get_int_value());
    EXPECT_EQ("", table().lookup("sabsent")->get_string_value());
    EXPECT_EQ(0u, table().lookup("cabsent")->get_COLORREF_value());
    EXPECT_EQ(0, store.writes);
}

// Reads hand the global back to the profile, but an unchanged value is not written again: a read
// must not rewrite the file under another running instance.
TEST_F(PersistenceTest, ReadsWriteOnlyWhenTheStoredTextDiffers) {
    table().preset_global_String("sx", SAVE_PROFILE, "first", 0, 0, 0, 0);
    table().preset_global_int("ix", SAVE_PROFILE, 3, 0, 0, 0, 0);
    table().get_global_String("sx", 0, 0);
    EXPECT_EQ(1, store.writes) << "the default is not stored yet";
    table().get_global_String("sx", 0, 0);
    table().get_global_String("sx", 0, 0);
    table().get_global_int("ix", 0, 0);
    EXPECT_EQ(1, store.writes);

    table().set_global_String("sx", "second", 0);
    table().set_global_String("sx", "second", 0);
    EXPECT_EQ(2, store.writes);
    EXPECT_EQ("second", store.profile["sx"]);

    table().set_global_fpt("pfoo", {1, 2, 3}, SAVE_PROFILE);
    table().set_global_fpt("pfoo", {1, 2, 4}, SAVE_PROFILE);
    EXPECT_EQ(6, store.writes) << "only the changed component is written";
    for (const char* name : {"rx", "cx", "pfoo"}) table().find_global(name, SAVE_PROFILE, 0);
    store.writes = 0;
    table().get_global_double("rx", 0, 0);
    table().get_global_COLORREF("cx", 0, 0);
    table().get_global_fpt("pfoo", 0, 0);
    EXPECT_EQ(2, store.writes) << "the new double and colour are stored once";
    table().get_global_double("rx", 0, 0);
    table().get_global_COLORREF("cx", 0, 0);
    EXPECT_EQ(2, store.writes);
}

TEST_F(PersistenceTest, OnlyProfileSaveTypesTouchTheProfile) {
    for (int t : {0, 1, 3, 4, 6, 7, 8}) {
        std::string name = format("sx%d", t);
        table().set_global_String(name, "v", t);
        table().get_global_String(name, 0, t);
    }
    table().save_all_globals();
    EXPECT_EQ(0, store.writes);
    EXPECT_TRUE(store.profile.empty());
}

}  // namespace
}  // namespace zln
