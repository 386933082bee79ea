// Sign sessions as the extension's scripts run them: the Ruby methods open the sign dialog, whose command
// runs a stub Glyphcast that records its arguments and leaves a picture, the sign's RTF and its settings
// in the profile, as the real renderer does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialog_language/dcl_fixture.h"
#include "dialog_runtime/dialog_fixture.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "process/process_test_support.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/imaging/ximage.h"
#include "zln/report_docs/sign_globals.h"
#include "zln/report_docs/sign_rtf_data.h"
#include "zln/skp_ruby/methods/hex_encode.h"

namespace zln {
namespace {

namespace fs = std::filesystem;

// Opened as binary so that sizes and bytes compare exactly. A file that cannot be opened reads as
// an empty text, so a comparison shows a difference instead of an exception.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Layouts as the renderer keeps them: zero-padded records, so they end in repeated 8-byte words.
const std::vector<unsigned char> frame_rect = {10, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<unsigned char> page_margin = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The one layout without zero padding: 20 equal bytes, which is two and a half 8-byte words, so a
// repeated word also occurs where the bytes are not zero.
const std::vector<unsigned char> layout_1 = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
const std::vector<unsigned char> layout_2 = {0x41, 0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Builds the expected global text with the library's own encoder. A comparison with it therefore
// checks which name and which bytes were encoded, not the hex format itself.
std::string hex_of(const char* name, const std::vector<unsigned char>& bytes) {
    cl_hex_encode encoder;
    return encoder.encode_hex_string(name, bytes.data(), static_cast<int>(bytes.size()));
}

// Runs each test on a private folder tree and a profile that is put back afterwards. SetUp only
// prepares the stub's material; the program itself exists after write_stub, so a test that leaves
// that call out runs without a renderer. Callbacks, clicks and entries must be queued before the
// Ruby method is called, because that call returns only when the dialog has closed.
class sign_session_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        set_edition_text(edition_field::vendor, "Zelnor Systems");
        set_edition_text(edition_field::folder_name, "Tarnplan");
        get_skp_dll_app().profile_name = "Tarnplan";
        tree = std::make_unique<zln_test::dcl_tree>(read_file(source("appl/comm/dcl/comm_vida_common.dcl")));
        tree->plain("zltools", "zltools_get_rtf.dcl", read_file(source("appl/zltools/dcl/zltools_get_rtf.dcl")));
        // Saved before connect_dialog_loader replaces it, so that TearDown can put the earlier
        // loader back for other tests.
        saved_loader = support_dialog_loader();
        connect_dialog_loader();
        saved_module = get_application_hooks().module_file_path;
        std::string install = tree->tree.folder("install");
        // The hook points the library at the tree's install folder, where the stub is written
        // later. The folder name is captured by value because the hook outlives this function's
        // local variable.
        get_application_hooks().module_file_path = [install] { return install + "/ZLN_Tarnplan_20_2010.so"; };
        program = install + "/Glyphcast";
        record = tree->tree.path("glyphcast_args.txt");
        // The record is shared by the whole program, so a text left by an earlier test would
        // otherwise be taken for this sign's.
        current_sign_rtf() = cl_rtf_data{};
        // The work files lie in the temporary folder, outside the tree. A leftover RTF would also
        // stop the stub from copying its own, since the stub keeps an RTF that is not empty.
        for (const char* work : {"RTF_Garden Sign.png", "RTF_Garden Sign.rtf", "RTF_Shed Sign.png", "RTF_Shed Sign.rtf"})
            fs::remove(temp_folder() + work);
        make_renderer_state();
    }
    // The profile has to be restored while the tree still exists, because the copy it is restored
    // from lies in the tree's "before" folder. The hooks, the loader and the compressor are global
    // and go back to their earlier state here too.
    void TearDown() override {
        restore_profile();
        set_sign_compressor(nullptr);
        get_application_hooks().module_file_path = saved_module;
        support_dialog_loader() = saved_loader;
        dialog_test::TearDown();
        tree.reset();
    }

    static std::string source(const std::string& relative) { return std::string(ZLN_SOURCE_DIR) + "/" + relative; }
    static std::string temp_folder() { return with_trailing_separator(get_temporary_directory()); }
    // ZLN_REGISTRY must be set in the environment, since a std::string cannot be built from a null
    // pointer.
    static std::string registry_file() { return std::string(std::getenv("ZLN_REGISTRY")) + "/HKEY_CURRENT_USER.txt"; }

    // What the stub leaves in the profile: written here as the renderer would, kept aside for the stub to
    // put back, and taken out of the profile again so that nothing is there before the stub runs.
    void make_renderer_state() {
        std::string profile = get_profile_folder();
        std::string before = tree->tree.folder("before"), state = tree->tree.folder("state");
        fs::create_directories(profile);
        fs::copy(profile, before + "/profile", fs::copy_options::recursive);
        // Remembers whether there was a registry file at all, so that restore_profile can also
        // bring back the state of having none.
        had_registry = fs::exists(registry_file());
        if (had_registry) fs::copy_file(registry_file(), before + "/registry.txt");
        write_profile_int("Options", "back_color", 0x336699);
        write_profile_int("Options", "WordSel", 1);
        write_profile_int("Options", "Units", 2);
        write_profile_int("Options", "Maximized", 0);
        write_profile_int("RTF", "Wrap", 1);
        // The sizes are passed explicitly and count the zero padding, which the hex comparisons
        // and the read-back later rely on.
        write_profile_binary("Options", "FrameRect", frame_rect.data(), static_cast<std::uint32_t>(frame_rect.size()));
        write_profile_binary("Options", "PageMargin", page_margin.data(), static_cast<std::uint32_t>(page_margin.size()));
        // The names are shifted against the sign's globals: the value "Layout2" ends up in
        // srtf_szRTF_Layout1, and "LayoutAux2" in srtf_szRTF_Layout2.
        write_profile_binary("RTF", "Layout2", layout_1.data(), static_cast<std::uint32_t>(layout_1.size()));
        write_profile_binary("RTF", "LayoutAux2", layout_2.data(), static_cast<std::uint32_t>(layout_2.size()));
        // Copied after all the writes and before the restore, so "state" holds the profile
        // together with the renderer's settings while "before" holds it without them.
        fs::copy(profile, state + "/profile", fs::copy_options::recursive);
        fs::copy_file(registry_file(), state + "/registry.txt");
        restore_profile();

        // The size gives the numbers the tests expect: at 192 pixels per inch, 384 x 192 pixels
        // print as 2 x 1 inches, and at 1 in : 4 ft that makes a sign of 96 x 48 inches.
        cl_ximage picture(384, 192, 24);
        picture.fill_rect_colorref(0, 0, 384, 192, 0xFFFFFF);
        picture.fill_rect_colorref(24, 48, 360, 144, 0x996633);
        picture.fill_rect_colorref(48, 72, 336, 120, 0xFFFFFF);
        picture_fixture = tree->tree.path("sign.png");
        // A failure here leaves only this function, but gtest then skips the test body and still
        // runs TearDown.
        ASSERT_TRUE(picture.save_file(picture_fixture, 0));
        std::string text = "{\\rtf1\\ansi\\deff0 ";
        // Forty times the same 25 characters make a text of 1019 bytes with its frame. It repeats
        // so much that it shrinks below half its length, which the check for the compressed form
        // needs.
        for (int i = 0; i < 40; ++i) text += "Garden shed, north side. ";
        rtf_fixture = tree->tree.file("sign.rtf", text + "}");
    }

    // The profile as it was before the renderer's settings were written.
    void restore_profile() {
        // Everything is removed before the copy, since copying over the folder would leave files
        // the renderer's settings had added. The registry file is removed in any case and comes
        // back only if there was one. Besides TearDown, this is called at the end of
        // make_renderer_state and between the two sessions of one test.
        std::string profile = get_profile_folder(), before = tree->tree.path("before");
        fs::remove_all(profile);
        fs::copy(before + "/profile", profile, fs::copy_options::recursive);
        fs::remove(registry_file());
        if (had_registry) fs::copy_file(before + "/registry.txt", registry_file());
    }

    // The stub renderer: its arguments one a line, the picture at -o, the sign's RTF beside it when the
    // library left none, and the settings it keeps.
    void write_stub() {
        // The arguments are recorded first, because the loop that looks for -o shifts them away.
        // The paths stand in single quotes, so blanks in them do no harm but a single quote would
        // end them early. The RTF's name is the picture's with .png exchanged for .rtf.
        std::string state = tree->tree.path("state");
        process_test::write_program(
            program, "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + record + "'\n" +
                         "out=''\nwhile [ $# -gt 0 ]; do if [ \"$1\" = -o ]; then out=\"$2\"; fi; shift; done\n" +
                         "cp '" + picture_fixture + "' \"$out\"\n" + "rtf=\"${out%.png}.rtf\"\n" +
                         "[ -s \"$rtf\" ] || cp '" + rtf_fixture + "' \"$rtf\"\n" + "mkdir -p '" + get_profile_folder() +
                         "'\ncp -R '" + state + "/profile/.' '" + get_profile_folder() + "'\n" + "cp '" + state +
                         "/registry.txt' '" + registry_file() + "'\n");
    }

    // Throws when the dialog is not open: gtest's ASSERT macros need a function returning void,
    // and this one has to hand back a reference.
    static cl_dynamic_dialog& sign_dialog() {
        cl_dynamic_dialog* dialog = find_open_dialog_exactly("zltools_get_rtf");
        if (!dialog) throw std::runtime_error("the sign dialog is not open");
        return *dialog;
    }
    static std::string control_text(const std::string& sid) {
        return win::inspect_window(control_of(sign_dialog(), sid)).text;
    }
    static bool is_enabled(const std::string& sid) { return ::IsWindowEnabled(control_of(sign_dialog(), sid)) != FALSE; }
    // Enters the number into the value box and runs its commands, as leaving the box does.
    static void queue_entry(const std::string& sid, double value) {
        // The id and the value are captured by value, as the callback runs long after this
        // function has returned. The dialog is looked up inside the callback because it is not
        // open yet when the entry is queued.
        win::queue_callback("enter " + sid, [sid, value] {
            cl_dynamic_dialog& d = sign_dialog();
            set_control_double_value(&d, sid, value);
            cl_dialog_item* item = d.get_control(sid);
            ASSERT_NE(nullptr, item) << sid;
            item->command_list(dcl_list::command).run_commands(&d, item);
        });
    }
    static double global_double(const char* name) { return global_variables().get_global_double(name, 0, 0); }
    static std::string global_text(const char* name) { return global_variables().get_global_String(name, 0, 0); }

    // The colour 0xFFFFFF is the 16777215 that the recorded arguments show after -c.
    zln_test::method_call rtf_to_png(const std::string& name, int try_number) {
        return zln_test::call_method(dll_call_rtf_to_png,
                                     {CString_to_value(name), INT2NUM(0xFFFFFF), INT2NUM(try_number)});
    }

    std::unique_ptr<zln_test::dcl_tree> tree;
    // The reference is stripped from the type so that this member is a copy. A reference would
    // follow connect_dialog_loader's change and TearDown would restore nothing.
    std::remove_reference_t<decltype(support_dialog_loader())> saved_loader;
    std::function<std::string()> saved_module;
    // The first two are only paths until the stub is written and has run; the two fixtures are
    // files that SetUp creates.
    std::string program, record, picture_fixture, rtf_fixture;
    bool had_registry = false;
};

// Editing a sign from Ruby without the renderer installed: its error comes first, over the dialog being
// set up, which already shows the scale, the placement, the colour and the name it was given.
TEST_F(sign_session_test, an_edit_shows_its_values_while_the_missing_renderer_is_reported) {
    set_global_String_value("srtf_new_component_name", "Shed Sign", 0);
    // Expectations in a callback that never runs cannot fail, so the flag is checked after the
    // call to show that this one did.
    bool looked = false;
    win::queue_callback("under the error", [&] {
        cl_dynamic_dialog& d = sign_dialog();
        EXPECT_EQ(BST_CHECKED, ::SendMessage(control_of(d, "orient"), BM_GETCHECK, 0, 0)) << "Upright";
        HBITMAP picture = gfx::render_window_to_bitmap(d.m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/report_docs/references/sign_dialog_edit.png"));
        ::DeleteObject(picture);
        looked = true;
    });
    win::queue_key_press(VK_ESCAPE);
    auto edited = zln_test::call_method(dll_call_edit_sign, {CString_to_value("Shed Sign"), CString_to_value("#FFFFFF")});
    ASSERT_FALSE(edited.raised);
    EXPECT_EQ(Qfalse, edited.result) << "not accepted";
    EXPECT_TRUE(looked);
}

// Follows one sign through two sessions: the first renders it as "Garden Sign", resizes it and
// places it as "Shed Sign", the second edits that sign and is cancelled. The second session builds
// on the globals and work files the first one leaves.
TEST_F(sign_session_test, a_new_sign_is_rendered_sized_placed_under_its_new_name_and_edited_again) {
    write_stub();
    bool looked = false;
    win::queue_callback("look", [&] {
        cl_dynamic_dialog& d = sign_dialog();
        EXPECT_EQ(384, global_double("rrtf_img_width"));
        EXPECT_EQ(192, global_double("rrtf_img_height"));
        EXPECT_DOUBLE_EQ(96, global_double("rrtf_sign_width")) << "384 px at 192 px/in, 1 in : 4 ft";
        EXPECT_DOUBLE_EQ(48, global_double("rrtf_sign_height"));
        EXPECT_EQ("Place", control_text("place"));
        EXPECT_EQ("Place Rich Text Document", win::inspect_window(d.m_hWnd).text);
        EXPECT_TRUE(is_enabled("place")) << "the RTF is there";
        EXPECT_TRUE(is_enabled("rtf_skpout_val"));
        EXPECT_FALSE(is_enabled("width")) << "the size follows the scale";
        // The Ruby call passed white, so this value can only come from the back_color the stub
        // left in the profile.
        EXPECT_EQ(0x336699u, global_variables().get_global_COLORREF("crtf_back_color", 0, 0)) << "taken from the renderer";
        HBITMAP picture = gfx::render_window_to_bitmap(d.m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/report_docs/references/sign_dialog.png"));
        ::DeleteObject(picture);
        looked = true;
    });
    win::queue_click(win::window_with_sid("override"));
    win::queue_callback("size editable", [] {
        EXPECT_TRUE(is_enabled("width"));
        EXPECT_FALSE(is_enabled("rtf_skpout_val"));
    });
    // Starting from 96 x 48, a width of 48 gives the height 48 * 192 / 384 = 24. The picture's 192
    // pixels print 1 inch high, so 1 inch now stands for 24 inches, or 2 ft.
    queue_entry("width", 48);
    win::queue_callback("ratio kept", [] {
        EXPECT_DOUBLE_EQ(24, global_double("rrtf_sign_height")) << "the side ratio stays";
        EXPECT_DOUBLE_EQ(2, global_double("rtf_skpout_val")) << "the scale follows the size";
        ::SetWindowText(control_of(sign_dialog(), "component_name"), "Shed Sign");
    });
    win::queue_click(win::window_with_sid("place"));

    auto made = rtf_to_png("Garden Sign", 1);
    ASSERT_FALSE(made.raised);
    EXPECT_EQ(Qtrue, made.result);
    EXPECT_TRUE(looked);

    std::string old_png = temp_folder() + "RTF_Garden Sign.png", new_png = temp_folder() + "RTF_Shed Sign.png";
    // The renderer was given the name the sign had at the call; the files take the name typed in
    // the dialog afterwards. Because the stub puts each argument in brackets on its own line, a
    // value with blanks that was split would show as several lines.
    EXPECT_EQ("[-d]\n[xxx not used yet?]\n[-c]\n[16777215]\n[-o]\n[" + old_png +
                  "]\n[-k]\n[Zelnor Systems]\n[-a]\n[Tarnplan]\n",
              read_file(record))
        << "each value one argument";
    EXPECT_FALSE(fs::exists(old_png));
    EXPECT_FALSE(fs::exists(temp_folder() + "RTF_Garden Sign.rtf"));
    EXPECT_TRUE(fs::exists(new_png));
    EXPECT_EQ(read_file(rtf_fixture), read_file(temp_folder() + "RTF_Shed Sign.rtf"));
    EXPECT_EQ(new_png, global_text("srtf_image_file"));
    EXPECT_EQ(temp_folder() + "RTF_Shed Sign.rtf", global_text("srtf_file"));
    EXPECT_EQ(1, current_sign_rtf().compressed);
    // The length is that of the plain text, although the record holds the compressed form.
    EXPECT_EQ(static_cast<int>(read_file(rtf_fixture).size()), current_sign_rtf().string_length);
    EXPECT_EQ(hex_of("sFrameRect", frame_rect), global_text("srtf_szFrameRect")) << "every byte, the zeros too";
    EXPECT_EQ(hex_of("sPageMargin", page_margin), global_text("srtf_szPageMargin"));
    EXPECT_EQ(hex_of("sRTF_Layout1", layout_1), global_text("srtf_szRTF_Layout1"));
    EXPECT_EQ(hex_of("sRTF_Layout2", layout_2), global_text("srtf_szRTF_Layout2"));
    EXPECT_EQ(1, global_variables().get_global_int("irtf_wordwrap", 0, 0));

    // Editing it again gives the renderer its layouts back before the dialog opens; Cancel then throws
    // the work files away.
    restore_profile();
    std::vector<unsigned char> none;
    // Without this check, values left over from the first session could pass for ones given back
    // by the edit.
    ASSERT_FALSE(get_profile_binary("Options", "FrameRect", none, true)) << "the profile starts without them";
    std::vector<unsigned char> seen_frame, seen_layout;
    win::queue_callback("profile given back", [&] {
        get_profile_binary("Options", "FrameRect", seen_frame, true);
        get_profile_binary("RTF", "LayoutAux2", seen_layout, true);
        EXPECT_EQ(2, get_profile_int("Options", "Units", 0, true));
        EXPECT_FALSE(is_enabled("component_name")) << "an existing sign keeps its name";
    });
    win::queue_click(win::window_with_sid("IDCANCEL"));
    // The call's arguments carry only the name and the colour; the sign's text is handed over in
    // the shared record.
    current_sign_rtf().rtf_string = read_file(rtf_fixture);
    auto edited = zln_test::call_method(dll_call_edit_sign, {CString_to_value("Shed Sign"), CString_to_value("#FFFFFF")});
    EXPECT_EQ(Qfalse, edited.result);
    EXPECT_EQ(frame_rect, seen_frame);
    EXPECT_EQ(layout_2, seen_layout);
    EXPECT_FALSE(fs::exists(new_png)) << "cancelled: both work files go";
    EXPECT_FALSE(fs::exists(temp_folder() + "RTF_Shed Sign.rtf"));
}

TEST_F(sign_session_test, a_missing_renderer_answers_minus_one_and_changes_nothing) {
    // Starts at 0, so that -1 also shows that the command ran.
    int answer = 0;
    win::queue_callback("edit", [&] {
        cl_dynamic_dialog& d = sign_dialog();
        cl_dialog_item* edit = d.get_control("edit");
        answer = edit->command_list(dcl_list::command).run_commands(&d, edit);
    });
    win::queue_click(win::window_with_sid("IDCANCEL"));
    EXPECT_EQ(Qfalse, rtf_to_png("Garden Sign", 1).result);
    EXPECT_EQ(-1, answer);
    EXPECT_EQ(2, tree->traces.error_kind("'EXE file' does not exist: " + program));
    EXPECT_EQ(0, global_double("rrtf_img_width"));
}

// Both names try to leave the folder: the one passed by Ruby and the one typed in the dialog. What
// follows the temporary folder in the picture's path must hold no further slash.
TEST_F(sign_session_test, a_sign_name_with_folders_stays_in_the_temporary_folder) {
    write_stub();
    win::queue_callback("name", [] { ::SetWindowText(control_of(sign_dialog(), "component_name"), "../../y"); });
    win::queue_click(win::window_with_sid("place"));
    EXPECT_EQ(Qtrue, rtf_to_png("../x", 1).result);
    std::string picture = global_text("srtf_image_file");
    EXPECT_EQ(temp_folder(), picture.substr(0, temp_folder().size()));
    EXPECT_EQ(std::string::npos, picture.find('/', temp_folder().size())) << picture;
    EXPECT_TRUE(fs::exists(picture));
    EXPECT_EQ("../../y", global_text("srtf_new_component_name")) << "the component keeps the name as typed";
    // SetUp clears only the Garden Sign and Shed Sign files, so this test has to remove its own.
    fs::remove(picture);
    fs::remove(global_text("srtf_file"));
}

TEST_F(sign_session_test, a_failed_compression_answers_false_not_the_previous_sign) {
    write_stub();
    // -4 is zlib's Z_MEM_ERROR. The picture and the RTF are there and Place is accepted, so the
    // compression is the step that makes the answer false.
    set_sign_compressor([](unsigned char*, unsigned long*, const unsigned char*, unsigned long, int) { return -4; });
    win::queue_click(win::window_with_sid("place"));
    EXPECT_EQ(Qfalse, rtf_to_png("Garden Sign", 1).result);
    EXPECT_EQ(2, tree->traces.error_kind("Cannot compress RTF file"));
}

}  // namespace
}  // namespace zln

namespace zln {
namespace {

// First one layout is left empty and nothing may be written, not even WordSel, which is no layout
// itself. Filling in the fourth one then lets all of it through.
TEST_F(sign_session_test, settings_go_back_to_the_renderer_only_when_all_four_layouts_are_there) {
    auto& g = global_variables();
    g.set_global_int("irtf_wordsel", 1, 0);
    g.set_global_String("srtf_szFrameRect", hex_of("sFrameRect", frame_rect), 0);
    g.set_global_String("srtf_szPageMargin", hex_of("sPageMargin", page_margin), 0);
    g.set_global_String("srtf_szRTF_Layout1", hex_of("sRTF_Layout1", layout_1), 0);
    g.set_global_String("srtf_szRTF_Layout2", "", 0);
    write_sign_settings_to_profile();
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(get_profile_binary("Options", "FrameRect", bytes, true));
    // The default -7 differs from the 1 that would be written, so getting it back means that the
    // value is absent.
    EXPECT_EQ(-7, get_profile_int("Options", "WordSel", -7, true));

    g.set_global_String("srtf_szRTF_Layout2", hex_of("sRTF_Layout2", layout_2), 0);
    write_sign_settings_to_profile();
    EXPECT_TRUE(get_profile_binary("Options", "FrameRect", bytes, true));
    EXPECT_EQ(frame_rect, bytes);
    EXPECT_EQ(1, get_profile_int("Options", "WordSel", -7, true));
}

TEST(sign_work_files, names_that_differ_in_case_or_blanks_name_the_same_file) {
    struct row {
        const char* a;
        const char* b;
        bool same;
    };
    const row rows[] = {{"/tmp/RTF_Shed.png", "/tmp/rtf_shed.PNG", true},
                        {" /tmp/RTF_Shed.png ", "/tmp/RTF_Shed.png", true},
                        {"/tmp/RTF_Shed.png", "/tmp/RTF_Shed2.png", false}};
    for (const auto& r : rows) EXPECT_EQ(r.same, is_same_sign_file(r.a, r.b)) << r.a << " / " << r.b;
}

}  // namespace
}  // namespace zln
