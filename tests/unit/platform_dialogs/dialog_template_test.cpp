// Templates in memory and dialogs made from them: layout of the bytes, dialog units, placement.
#include <cstring>

#include "dialog_test_support.h"
#include "platform/gfx/text.h"

namespace zln::win::testing {
namespace {

// Follows dialog templates from bytes to windows: build_dialog_template writes them,
// read_dialog_template reads them back, and make_modeless turns them into dialogs whose rectangles
// are measured. Expected pixels are worked out from the font's base units and not written as fixed
// numbers, since a dialog unit is a quarter of the base width and an eighth of the base height.
// The placement test sets the screen size first, as its centring and clamping depend on it.
class DialogTemplateTest : public DialogTest {};

// The title mixes characters of one, two, three and four UTF-8 bytes; the last needs two 16-bit
// units, so byte, character and unit counts all differ.
dialog_template sample() {
    dialog_template t = dialog_of("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", {item("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 60, 50, 14),
                                                   item("msctls_progress32", "P", 12093, 0, 7, 40, 100, 9)});
    t.items[1].creation_data = {4, 0, 0xAB, 0xCD};
    return t;
}

TEST_F(DialogTemplateTest, BuiltTemplateReadsBackWithItsTextsAtomsAndCreationData) {
    std::vector<std::uint8_t> bytes = build_dialog_template(sample());
    // The header, no menu, the dialog class, then the title as 16-bit characters: the UTF-8 of the ANSI
    // code page as UTF-16, the emoji as its two halves.
    DLGTEMPLATE header;
    std::memcpy(&header, bytes.data(), sizeof header);
    EXPECT_EQ(2, header.cdit);
    EXPECT_EQ(200, header.cx);
    // Low byte first, as stored in the template. The emoji is the last character, so its array
    // also covers the title's closing zero.
    const std::uint8_t title_accent[] = {0xE9, 0x00}, title_euro[] = {0xAC, 0x20}, title_emoji[] = {0x3D, 0xD8, 0x00, 0xDE, 0, 0};
    // The header takes 18 bytes, the menu and class words 4, and each title unit 2. The accent is
    // unit 3 after "Caf", the euro sign unit 5, and the emoji units 7 and 8.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 18 + 4 + 2 * 3, title_accent, 2));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 18 + 4 + 2 * 5, title_euro, 2));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 18 + 4 + 2 * 7, title_emoji, 6));

    dialog_template back;
    ASSERT_TRUE(read_dialog_template(bytes.data(), bytes.size(), back));
    EXPECT_EQ("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", back.title);
    EXPECT_EQ(8, back.point_size);
    EXPECT_EQ("MS Shell Dlg", back.face_name);
    ASSERT_EQ(2u, back.items.size());
    EXPECT_EQ("Button", back.items[0].class_name);  // written as the atom 0x80
    EXPECT_EQ(IDOK, back.items[0].id);
    EXPECT_EQ("msctls_progress32", back.items[1].class_name);
    EXPECT_EQ(12093, back.items[1].id);
    EXPECT_EQ((std::vector<std::uint8_t>{4, 0, 0xAB, 0xCD}), back.items[1].creation_data);

    // A Windows-1252 byte that is not UTF-8 is its character: it reads back as that character's UTF-8.
    dialog_template old_text = sample();
    // Neither byte forms a valid UTF-8 sequence where it stands, so each is taken as a single
    // Windows-1252 character.
    old_text.title = "Caf\xE9 \x80";
    std::vector<std::uint8_t> old_bytes = build_dialog_template(old_text);
    ASSERT_TRUE(read_dialog_template(old_bytes.data(), old_bytes.size(), back));
    EXPECT_EQ("Caf\xC3\xA9 \xE2\x82\xAC", back.title);
}

TEST_F(DialogTemplateTest, TemplateCutShortAnywhereIsRefused) {
    std::vector<std::uint8_t> bytes = build_dialog_template(sample());
    dialog_template back;
    // Tries each shorter length from 0 up to one byte less than the whole, so a cut inside any
    // field is covered.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(read_dialog_template(bytes.data(), size, back)) << "cut at " << size;
    EXPECT_EQ(nullptr, CreateDialogIndirectParam(nullptr, nullptr, host_window(), recording_proc, 0));
}

TEST_F(DialogTemplateTest, DialogUnitsFollowTheTemplateFontsBaseUnits) {
    SIZE units = zln::gfx::dialog_base_units();
    HWND d = make_modeless(sample());
    ASSERT_NE(nullptr, d);
    RECT r{7, 7, 179, 42};
    ASSERT_TRUE(MapDialogRect(d, &r));
    // MulDiv rounds to the nearest pixel where plain division would cut off: 7 units at a base
    // width of 6 give 11, not 10.
    EXPECT_EQ((RECT{MulDiv(7, units.cx, 4), MulDiv(7, units.cy, 8), MulDiv(179, units.cx, 4), MulDiv(42, units.cy, 8)}), r);
    // The template's 200 by 100 units describe the client area; the frame comes on top.
    RECT client;
    GetClientRect(d, &client);
    EXPECT_EQ(MulDiv(200, units.cx, 4), client.right);
    EXPECT_EQ(MulDiv(100, units.cy, 8), client.bottom);
    RECT button;
    GetWindowRect(GetDlgItem(d, IDOK), &button);
    EXPECT_EQ(MulDiv(50, units.cx, 4), button.right - button.left);
    RECT not_a_dialog{1, 1, 1, 1};
    EXPECT_FALSE(MapDialogRect(host_window(), &not_a_dialog));
}

TEST_F(DialogTemplateTest, PlacementCentredOrByOwnerClientOrInsideParent) {
    set_screen_size(1000, 800);
    HWND owner = make_top("Owner", nullptr, {100, 50, 600, 450});
    dialog_template t = dialog_of("Placed", {}, 100, 50);
    t.x = 8, t.y = 16;
    SIZE units = zln::gfx::dialog_base_units();
    POINT origin{0, 0};
    // The template position counts from the owner's client area, but GetWindowRect answers in
    // screen coordinates.
    ClientToScreen(owner, &origin);
    RECT r;
    GetWindowRect(make_modeless(t, owner), &r);
    EXPECT_EQ(origin.x + MulDiv(8, units.cx, 4), r.left);
    EXPECT_EQ(origin.y + MulDiv(16, units.cy, 8), r.top);

    // Centring overrides x and y, and it goes by the 1000 by 800 screen, not by the owner.
    t.style |= DS_CENTER;
    GetWindowRect(make_modeless(t, owner), &r);
    EXPECT_EQ((1000 - (r.right - r.left)) / 2, r.left);
    EXPECT_EQ((800 - (r.bottom - r.top)) / 2, r.top);

    // Replacing the whole style also drops DS_CENTER, so x and y count again, now from the
    // parent's client area.
    t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT;
    HWND child = make_modeless(t, owner);
    EXPECT_EQ(owner, GetParent(child));
    EXPECT_TRUE(GetWindowLongPtr(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    GetWindowRect(child, &r);
    EXPECT_EQ(origin.x + MulDiv(8, units.cx, 4), r.left);

    // A dialog asked to stand beyond the screen is kept on it.
    t = dialog_of("Off screen", {}, 100, 50);
    // Twice the screen width: the dialog is moved left until its right edge meets the screen's at
    // 1000.
    t.x = 2000;
    GetWindowRect(make_modeless(t, nullptr), &r);
    EXPECT_EQ(1000, r.right);
}

}  // namespace
}  // namespace zln::win::testing
