/*
 * Drives a table of named globals through its typed getters, setters, presets and find_global,
 * then reads the stored variables back with lookup. The first letter of a name gives the kind a
 * typed call expects, while the save type decides what is reported, what is read from the profile
 * and what a reset touches. The tests share the fixture's table and its captured trace lines and
 * errors. They call clear_traces between steps, because counts would otherwise include what
 * earlier calls wrote. The last part checks that emptying the table destroys the variables it
 * owns.
 */
#include <algorithm>

#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "globals_fixture.h"
#include "zln/foundation/system/registry_access.h"

namespace zln {
namespace {

TEST_F(GlobalsTest, GetterNameChecks) {
    // The int getter stops at a wrong first letter: it answers 0 and, although a report was asked
    // for, writes only the name error.
    EXPECT_EQ(0, table().get_global_int("rfoo", 1, 0));
    EXPECT_EQ(nullptr, table().lookup("rfoo")) << "a refused int name is not created";
    EXPECT_EQ(std::vector<std::string>{"Integer globals should start with 'i': 'rfoo'"}, error_texts());

    clear_traces();
    table().set_global_int("ifoo", 5, 0);
    // Unlike the int getter, the bool getter goes on after its complaint: the stored 5 is still
    // read, and counts as true.
    EXPECT_TRUE(table().get_global_bool("ifoo", 1, 0));
    EXPECT_EQ(std::vector<std::string>{"bool globals should start with 'b': 'ifoo'"}, error_texts());

    clear_traces();
    // An empty name must not become a key of the table, so the getter answers with an empty string
    // and lookup still finds nothing.
    EXPECT_EQ("", table().get_global_String("", 1, 0));
    EXPECT_EQ(nullptr, table().lookup(""));

    // Other kinds are only reported, then used.
    clear_traces();
    // ifoo still holds the 5 set above, which the double getter converts. The single error is the
    // complaint about the letter 'i'.
    EXPECT_DOUBLE_EQ(5, table().get_global_double("ifoo", 0, 0));
    EXPECT_EQ(1u, errors.size());
}

TEST_F(GlobalsTest, GetterCreatesUnknownNamesWithTheirZeroValue) {
    // In the getters the second argument asks for the report and the third is the save type of a
    // newly created entry, so this call reports once and stores rnew with save type 0. Creating an
    // entry does not mark it changed.
    EXPECT_EQ(0, table().get_global_double("rnew", 1, 0));
    EXPECT_EQ(1, lines_ending_with("REPORT: Global not preset properly: rnew"));
    auto* created = table().lookup("rnew");
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(0, created->save_type());
    EXPECT_FALSE(created->is_changed());

    clear_traces();
    EXPECT_EQ("", table().get_global_String("squiet", 1, 1));
    EXPECT_EQ(0, table().get_global_int("iquiet", 0, 0));
    EXPECT_TRUE(lines.empty()) << "save type 1 and report 0 write no report";
    EXPECT_EQ(1, table().get_global_save_type("squiet"));
    // An unknown name answers 0, which is also a real save type, so the answer alone does not tell
    // whether the global exists. Asking must not create it.
    EXPECT_EQ(0, table().get_global_save_type("never_seen"));
    EXPECT_EQ(nullptr, table().lookup("never_seen"));
}

TEST_F(GlobalsTest, SettersMarkChangedAndKeepColoursTo24Bits) {
    // The top byte is dropped on the way in: 0xAB123456 is stored as 0x123456.
    table().set_global_COLORREF("cfoo", 0xAB123456, 0);
    auto* colour = table().lookup("cfoo");
    EXPECT_EQ(0x123456, colour->get_int_value());
    EXPECT_TRUE(colour->is_changed());
    table().set_global_bool("bfoo", true, 0);
    EXPECT_EQ(1, table().lookup("bfoo")->get_int_value());
    table().set_global_fpt("pfoo", {1, 2, 3}, 0);
    EXPECT_EQ(3, table().get_global_fpt("pfoo", 0, 0).z);
    table().set_global_int("rfoo", 3, 0);
    EXPECT_EQ(nullptr, table().lookup("rfoo")) << "a refused int name is neither written nor created";
    EXPECT_TRUE(lines.empty()) << "setters never report an unknown name";
}

// In these rows a type 4 on just one side gives the OPTION_GLOBAL message, and otherwise a type 5
// on just one side gives the other one. Type 4 is considered first, so stored 4 and asked 5 yields
// one line, not two. The remaining pairs, such as 3 and 2, pass silently.
TEST_F(GlobalsTest, FindGlobalReportsSaveTypeMismatches) {
    struct {
        int stored;
        int asked;
        const char* message;
    } cases[] = {
        {3, 4, "OPTION_GLOBAL NOT SET PROPERLY: gx"},
        {4, 3, "OPTION_GLOBAL NOT SET PROPERLY: gx"},
        {4, 5, "OPTION_GLOBAL NOT SET PROPERLY: gx"},
        {3, 5, "OPTION_NON_DATABASE_GLOBAL NOT SET PROPERLY: gx"},
        {5, 2, "OPTION_NON_DATABASE_GLOBAL NOT SET PROPERLY: gx"},
        {3, 0, nullptr},
        {3, 2, nullptr},
        {4, 4, nullptr},
        {0, 1, nullptr},
    };
    for (const auto& c : cases) {
        // Each row needs a gx with its own stored type, so the table is emptied first. Traces are
        // cleared after the creation so that the line count covers find_global alone.
        table().remove_all();
        create_variable_by_prefix(table(), "gx", c.stored);
        clear_traces();
        // find_global takes the save type before the report flag, the reverse of the typed
        // getters. A mismatch is only reported: the variable comes back with its stored type.
        auto* found = table().find_global("gx", c.asked, 1);
        EXPECT_EQ(c.stored, found->save_type());
        if (c.message) {
            EXPECT_EQ(1u, lines.size()) << c.stored << "/" << c.asked;
            EXPECT_EQ(1, lines_ending_with(c.message)) << c.stored << "/" << c.asked;
        } else {
            EXPECT_TRUE(lines.empty()) << c.stored << "/" << c.asked;
        }
    }
}

TEST_F(GlobalsTest, FindGlobalCreatesAndLoadsProfileGlobals) {
    write_file(profile_path(), "[Globals]\r\nsprofiled=from profile\r\nsmemory=not read\r\n");
    EXPECT_EQ("from profile", table().find_global("sprofiled", SAVE_PROFILE, 1)->get_string_value());
    EXPECT_EQ(1, lines_ending_with("REPORT: Global not defined: sprofiled"));
    // The profile does hold an entry for smemory, but save type SAVE_DATABASE does not read it, so
    // the new global starts empty.
    EXPECT_EQ("", table().find_global("smemory", SAVE_DATABASE, 0)->get_string_value());
    EXPECT_EQ(1, lines_ending_with("Global not defined: sprofiled")) << "report 0 is quiet";
    // Save type 1 silences the report even when the last argument asks for it.
    table().find_global("squiet", 1, 1);
    EXPECT_EQ(0, lines_ending_with("Global not defined: squiet"));
}

// Targets 2 to 5 take effect and write one line, unless the variable already has that type, as in
// 3 to 3. Targets 1, 6 and 8 are ignored without a line, so a variable of type 4 told to become 1
// stays 4.
TEST_F(GlobalsTest, SetSaveTypeTakesOnlyPersistentTypes) {
    struct {
        int from;
        int to;
        int result;
        const char* message;
    } cases[] = {
        {4, 1, 4, nullptr},
        {0, 6, 0, nullptr},
        {0, 8, 0, nullptr},
        {3, 3, 3, nullptr},
        {0, 2, 2, "REPORT: Setting save type to SAVE_PROFILE from (0): gx"},
        {1, 3, 3, "REPORT: Setting save type to SAVE_DATABASE: gx"},
        {3, 4, 4, "REPORT: Setting save type to OPTION_GLOBAL: gx"},
        {2, 5, 5, "REPORT: Setting save type to OPTION_NON_DATABASE_GLOBAL: gx"},
    };
    for (const auto& c : cases) {
        auto variable = make_variable_by_prefix("gx", c.from);
        clear_traces();
        variable->set_save_type(c.to);
        EXPECT_EQ(c.result, variable->save_type()) << c.from << "->" << c.to;
        EXPECT_EQ(c.message ? 1u : 0u, lines.size()) << c.from << "->" << c.to;
        if (c.message) {
            EXPECT_EQ(1, lines_ending_with(c.message));
        }
    }
}

struct preset_case {
    const char* what;
    const char* name;
    int save_type;
    const char* profile;      // entries of section "Globals"
    const char* private_ini;  // the same in the application's private INI file
    // When set, a stored zero or empty string counts as absent and the default is used: ix=0 gives
    // 7 instead of 0. The colour preset pays no attention to it.
    int zero_means_default;
    const char* value;        // as text
};

// A new global's starting value: the profile for save types 2 and 5, then the private INI file, then
// the default.
TEST_F(GlobalsTest, PresetsOfNewGlobalsAgainstTheProfile) {
    // Doubles are the exception to the order above: rx=9 in the private file is passed over and
    // 1.5 stays. Reading an int ends at the first character that is no digit, so 13abc gives 13.
    // Colours hold red in the low byte, so rgb(1, 2, 3) is 1 + 2 * 256 + 3 * 65536 = 197121, and
    // the pure blue #0000ff is 16711680.
    const preset_case cases[] = {
        {"int absent everywhere", "ix", 2, "", "", 0, "7"},
        {"int in the profile", "ix", 2, "ix=12\r\n", "ix=13\r\n", 0, "12"},
        {"int in the private file", "ix", 5, "", "ix=13abc\r\n", 0, "13"},
        {"int zero, zero means default", "ix", 2, "ix=0\r\n", "", 1, "7"},
        {"int zero kept", "ix", 2, "ix=0\r\n", "", 0, "0"},
        {"int not profile-saved", "ix", 3, "ix=12\r\n", "", 0, "7"},
        {"bool absent", "bx", 2, "", "", 0, "1"},
        {"bool stored 0", "bx", 2, "bx=0\r\n", "", 0, "0"},
        {"string absent", "sx", 2, "", "", 0, "dflt"},
        {"string in the private file", "sx", 2, "", "sx=ini\r\n", 0, "ini"},
        {"string empty, zero means default", "sx", 5, "sx=\r\n", "", 1, "dflt"},
        {"string empty kept", "sx", 5, "sx=\r\n", "", 0, ""},
        {"double in the profile", "rx", 2, "rx=0.25\r\n", "rx=9\r\n", 0, "0.25"},
        {"double not in the private file", "rx", 2, "", "rx=9\r\n", 0, "1.5"},
        {"double zero, zero means default", "rx", 2, "rx=0\r\n", "", 1, "1.5"},
        {"colour in the profile", "cx", 2, "cx=rgb(1, 2, 3)\r\n", "", 0, "197121"},
        {"colour in the private file", "cx", 2, "", "cx=#0000ff\r\n", 0, "16711680"},
        {"colour absent", "cx", 2, "", "", 1, "255"},
        {"colour ignores zero means default", "cx", 2, "cx=0\r\n", "", 1, "0"},
    };
    for (const auto& c : cases) {
        table().remove_all();
        write_file(profile_path(), std::string("[Globals]\r\n") + c.profile);
        write_file(private_ini_path(), std::string("[Globals]\r\n") + c.private_ini);
        // Taken after both files are written, so that a difference at the end of the row can only
        // come from the preset.
        auto before = profile_stamp();
        std::string name = c.name;
        // After the default come four flags: keep the old default, zero means default, report, and
        // mode. Only the second varies here.
        switch (name[0]) {
        case 'i': table().preset_global_int(name, c.save_type, 7, 0, c.zero_means_default, 0, 0); break;
        case 'b': table().preset_global_bool(name, c.save_type, true, 0, c.zero_means_default, 0, 0); break;
        case 's': table().preset_global_String(name, c.save_type, "dflt", 0, c.zero_means_default, 0, 0); break;
        case 'r': table().preset_global_double(name, c.save_type, 1.5, 0, c.zero_means_default, 0, 0); break;
        case 'c': table().preset_global_COLORREF(name, c.save_type, 0xFF, 0, c.zero_means_default, 0, 0); break;
        }
        auto* variable = table().lookup(name);
        ASSERT_NE(nullptr, variable) << c.what;
        // A colour variable gives no text of its own, so its integer is printed for the
        // comparison.
        std::string value = variable->kind() == KIND_COLORREF ? format("%d", variable->get_int_value())
                                                              : variable->get_string_value();
        EXPECT_EQ(c.value, value) << c.what;
        EXPECT_EQ(c.save_type, variable->save_type()) << c.what;
        EXPECT_FALSE(variable->is_changed()) << c.what;
        EXPECT_EQ(before, profile_stamp()) << c.what << ": a preset writes nothing";
    }
}

// Missing from the INI file, a profile value still comes from the registry under the company's
// "Profile" key.
TEST_F(GlobalsTest, PresetsFallBackToTheRegistry) {
    // The path ends in the section and then the global's name, as in the INI file. The assertion
    // matters because a failed write would leave only the default 7 to be found.
    ASSERT_EQ(1, set_registry_int("HKEY_CURRENT_USER\\Software\\Zelnor Systems\\Profile\\Globals\\ireg", 21, 1));
    table().preset_global_int("ireg", SAVE_PROFILE, 7, 0, 0, 0, 0);
    EXPECT_EQ(21, table().lookup("ireg")->get_int_value());
}

TEST_F(GlobalsTest, PresetOfAnExistingGlobalChangesOnlyDefaultAndSaveType) {
    table().set_global_int("ix", 42, 0);
    // The report flag is on, yet nothing is reported, because the setter has already created ix.
    table().preset_global_int("ix", SAVE_DATABASE, 7, 0, 0, 1, 0);
    auto* variable = table().lookup("ix");
    EXPECT_EQ(42, variable->get_int_value());
    EXPECT_EQ(SAVE_DATABASE, variable->save_type());
    EXPECT_EQ(0, lines_ending_with("Global not preset properly: ix"));
    // The reset copies the default into the value, which is how the test sees that the preset did
    // replace the default: 42 becomes 7.
    variable->reset_global_for_new_database();
    EXPECT_EQ(7, variable->get_int_value());

    table().set_global_String("sx", "mine", 0);
    table().preset_global_String("sx", SAVE_DATABASE, "other", 1, 0, 0, 0);
    table().lookup("sx")->reset_global_for_new_database();
    EXPECT_EQ("", table().lookup("sx")->get_string_value()) << "keep_default leaves the old default";
}

TEST_F(GlobalsTest, PresetReportsAndModeOne) {
    table().preset_global_double("rnew", 0, 2.5, 0, 0, 1, 0);
    EXPECT_EQ(1, lines_ending_with("REPORT: Global not preset properly: rnew"));
    table().preset_global_double("rquiet", 1, 2.5, 0, 0, 1, 0);
    EXPECT_EQ(0, lines_ending_with("Global not preset properly: rquiet"));

    table().set_global_int("ix", 42, 0);
    // Without mode 1 an existing value survives a preset. With it, 42 is overwritten by the
    // default 7.
    table().preset_global_int("ix", 0, 7, 0, 0, 0, 1);
    EXPECT_EQ(7, table().lookup("ix")->get_int_value()) << "mode 1 puts the default back";
    EXPECT_TRUE(table().lookup("ix")->is_changed());
    // The colour default passes through the 24-bit cut when mode 1 puts it in the value, so
    // 0xAB0000FF is read back as 0x0000FF.
    table().preset_global_COLORREF("cmode", 0, 0xAB0000FF, 0, 0, 0, 1);
    EXPECT_EQ(0x0000FF, table().lookup("cmode")->get_int_value());

    clear_traces();
    table().preset_global_int("rbad", 2, 7, 0, 0, 1, 0);
    EXPECT_EQ(nullptr, table().lookup("rbad")) << "a refused int name stops the preset";
    EXPECT_EQ(1u, errors.size());
}

TEST_F(GlobalsTest, SortedNamesInByteOrder) {
    // Bytes have to compare as unsigned: 'Z' (0x5A) comes before '_' (0x5F) and 'a' (0x61), and
    // 0xE9 comes last. As signed values the names starting with 0xE9 would move to the front.
    for (const char* name : {"alpha", "Zeta", "beta", "_x", "Alpha", "\xe9t\xe9"}) create_variable_by_prefix(table(), name, 0);
    const std::vector<std::string> expected = {"Alpha", "Zeta", "_x", "alpha", "beta", "\xe9t\xe9"};
    EXPECT_EQ(expected, table().get_sorted_global_names());
}

// The Ruby method runs the reset over the whole table: only save types 3, 4 and 8 follow a new model.
TEST_F(GlobalsTest, ResetGlobalsForNewModelBySaveType) {
    for (int t = 0; t <= 8; ++t) {
        std::string name = format("ireset_%d", t);
        table().preset_global_int(name, t, 100 + t, 0, 0, 0, 0);
        // The value is moved away from the default, so a reset shows: ireset_3 goes from -1 back
        // to 103, while ireset_5 stays at -1.
        table().lookup(name)->set_variable_value_int(-1);
    }
    dll_call_reset_globals(Qnil, nullptr);
    for (int t = 0; t <= 8; ++t) {
        bool resets = t == 3 || t == 4 || t == 8;
        EXPECT_EQ(resets ? 100 + t : -1, table().lookup(format("ireset_%d", t))->get_int_value()) << t;
    }
}

}  // namespace
}  // namespace zln

namespace zln {
namespace {

// What a teardown frees, seen from the objects being freed.
struct teardown_log {
    std::vector<std::string> destroyed;
};

// Records its own name on destruction. The name is still readable there because the base part of
// an object is destroyed after the body of the derived destructor.
class logged_variable : public cl_variable_int {
public:
    logged_variable(std::string name, teardown_log& log) : cl_variable_int(std::move(name), 0, 0), log_(log) {}
    ~logged_variable() override { log_.destroyed.push_back(name()); }

private:
    // Only a reference, so the log has to outlive every variable made with it. The test therefore
    // empties the table while its local log still exists.
    teardown_log& log_;
};

TEST_F(GlobalsTest, TeardownDeletesOwnedObjectsThroughTheirVirtualDestructors) {
    teardown_log log;
    table().store(std::make_unique<logged_variable>("ione", log));
    table().store(std::make_unique<logged_variable>("itwo", log));
    table().remove_all();
    // The order in which the table frees its entries is not part of the check, so the names are
    // sorted first.
    std::sort(log.destroyed.begin(), log.destroyed.end());
    // The extra parentheses are needed because the preprocessor would split the macro's arguments
    // at the comma inside the braces.
    EXPECT_EQ((std::vector<std::string>{"ione", "itwo"}), log.destroyed);
    EXPECT_EQ(0u, table().size());
}

}  // namespace
}  // namespace zln
