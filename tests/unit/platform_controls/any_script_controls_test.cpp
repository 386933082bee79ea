// Every control keeps and shows text of any script: the window system's ANSI code page is UTF-8. Each
// kind of control is given a text in Latin with accents, Cyrillic, Greek, Chinese and with an emoji,
// reads it back unchanged, and is drawn as reviewed (a window of every kind per script; the tool tip and
// the message box with all five).
#include <functional>

#include "controls_test_support.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/common_controls/list_tree_api.h"
#include "platform/win/dialogs/message_box.h"
#include "png_reference.h"

namespace zln::win::testing {
namespace {

// Runs a table of control kinds through a table of texts, checking both the string each control
// gives back and the picture drawn of it. For each script the first test makes a fresh top window,
// lets every kind build its control there and only then reads them all, so the reads also cover
// what making later controls did to earlier ones. The fixture's top member ties the steps
// together: makers parent their controls to it, and readers find them again by id. The second test
// joins the five texts into one string for a tool tip and a message box.
struct script {
    const char* name;
    std::string text;    // what each control is given
    std::string second;  // a second entry, item or tab
};

// The order counts: the message box test takes entry 1, the Cyrillic text, as its caption. The
// first text is split before "ade" because a hex escape runs on while hex digits follow, and a, d
// and e are such digits.
const script scripts[] = {
    {"latin", "B\xC3\xA9ton \xE2\x80\x93 T\xC3\xBCr fa\xC3\xA7" "ade", "Eiche ge\xC3\xB6lt"},
    {"cyrillic", "\xD0\x97\xD0\xB0\xD0\xB3\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xBA \xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82\xD0\xB0",
     "\xD0\x91\xD0\xB5\xD1\x82\xD0\xBE\xD0\xBD"},
    {"greek", "\xCE\x91\xCE\xBD\xCE\xB1\xCF\x86\xCE\xBF\xCF\x81\xCE\xAC \xCF\x80\xCE\xBF\xCF\x83\xCE\xBF\xCF\x84\xCE\xAE\xCF\x84\xCF\x89\xCE\xBD",
     "\xCE\xA3\xCE\xBA\xCF\x85\xCF\x81\xCF\x8C\xCE\xB4\xCE\xB5\xCE\xBC\xCE\xB1"},
    {"chinese", "\xE6\x9D\x90\xE6\x96\x99\xE6\xB8\x85\xE5\x8D\x95", "\xE6\xB7\xB7\xE5\x87\x9D\xE5\x9C\x9F \xE9\x92\xA2"},
    {"emoji", "Fertig \xF0\x9F\x98\x80", "Holz \xF0\x9F\x98\x83"},
};

// The length leaves out the terminating null, so the buffer gets one byte more; resizing to the
// count GetWindowText returns cuts that byte off again. An empty title gives a one-byte buffer and
// then an empty string.
std::string window_text(HWND hwnd) {
    std::string t(static_cast<size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    t.resize(static_cast<size_t>(GetWindowText(hwnd, t.data(), static_cast<int>(t.size()))));
    return t;
}

// The members are public because a TEST_F body belongs to a class derived from this one, and its
// lambdas reach them through a reference to this base, which protected access would not allow.
class AnyScriptControlsTest : public ControlsTest {
public:
    // One control kind: made on the window, given the script's texts, and asked for the text it keeps.
    struct kind {
        const char* name;
        std::function<void(AnyScriptControlsTest&, const script&)> make;
        // Must return what make stored from script::text; the second text is never returned, it
        // only stands beside the first.
        std::function<std::string(AnyScriptControlsTest&)> read;
    };
    HWND control(int id) const { return GetDlgItem(top, id); }
    // A failed ASSERT leaves this function only, so the calling test goes on. The picture is
    // compared with EXPECT, so the bitmap is deleted after a mismatch too.
    static void expect_picture(HWND window, const std::string& name) {
        HBITMAP picture = zln::gfx::render_window_to_bitmap(window);
        ASSERT_NE(nullptr, picture);
        EXPECT_TRUE(zln::test::matches_reference(picture, "tests/unit/platform_controls/references/" + name));
        DeleteObject(picture);
    }
};

TEST_F(AnyScriptControlsTest, EveryKindKeepsAndShowsTextOfEveryScript) {
    // Each maker and its reader must agree on a control id, and the ids 1 to 11 must stay
    // distinct, since all the controls are children of one window. The window title needs no id:
    // it is read from top itself.
    const std::vector<kind> kinds = {
        {"window title", [](auto& t, const script& s) { SetWindowText(t.top, s.text.c_str()); },
         [](auto& t) { return window_text(t.top); }},
        {"static", [](auto& t, const script& s) { t.make_control(WC_STATIC, SS_LEFT, {10, 10, 250, 26}, 1, s.text.c_str()); },
         [](auto& t) { return window_text(t.control(1)); }},
        {"push button", [](auto& t, const script& s) { t.make_control(WC_BUTTON, BS_PUSHBUTTON, {10, 30, 250, 56}, 2, s.text.c_str()); },
         [](auto& t) { return window_text(t.control(2)); }},
        {"check box", [](auto& t, const script& s) { t.make_control(WC_BUTTON, BS_AUTOCHECKBOX, {260, 10, 490, 28}, 3, s.text.c_str()); },
         [](auto& t) { return window_text(t.control(3)); }},
        {"group box", [](auto& t, const script& s) { t.make_control(WC_BUTTON, BS_GROUPBOX, {260, 30, 490, 60}, 4, s.text.c_str()); },
         [](auto& t) { return window_text(t.control(4)); }},
        {"edit", [](auto& t, const script& s) { t.make_control(WC_EDIT, WS_BORDER | ES_AUTOHSCROLL, {10, 64, 250, 86}, 5, s.text.c_str()); },
         [](auto& t) { return window_text(t.control(5)); }},
        {"combo box list", [](auto& t, const script& s) {
             // For a drop-down combo box the height includes the opened list, so the closed field
             // leaves room for the list box that starts at y 94.
             HWND c = t.make_control(WC_COMBOBOX, CBS_DROPDOWNLIST, {260, 64, 490, 200}, 6);
             // The wanted text goes in second and is chosen by index 1; without CBS_SORT the
             // entries keep this order. A control that always showed its first entry would fail
             // the reader's comparison with the field.
             for (const std::string& e : {s.second, s.text}) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
             SendMessage(c, CB_SETCURSEL, 1, 0);
         },
         [](auto& t) {
             char entry[128] = "";
             // CB_GETLBTEXT takes no buffer size, so entry must be large enough beforehand: the
             // longest text here is 33 bytes, plus the null.
             SendMessage(t.control(6), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(entry));
             EXPECT_EQ(std::string(entry), window_text(t.control(6))) << "the field shows the chosen entry";
             return std::string(entry);
         }},
        {"combo box edit", [](auto& t, const script& s) {
             HWND c = t.make_control(WC_COMBOBOX, CBS_DROPDOWN, {10, 94, 250, 200}, 7);
             // The text goes to the combo box but is read from its edit child, which shows that it
             // was passed on.
             SetWindowText(c, s.text.c_str());
         },
         [](auto& t) { return window_text(GetWindow(t.control(7), GW_CHILD)); }},
        {"list box", [](auto& t, const script& s) {
             HWND l = t.make_control(WC_LISTBOX, WS_BORDER | LBS_NOTIFY, {260, 94, 490, 140}, 8);
             for (const std::string& e : {s.text, s.second}) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
             // Selects the second entry, while the reader asks for entry 0, so the picture has one
             // text highlighted and the other plain.
             SendMessage(l, LB_SETCURSEL, 1, 0);
         },
         [](auto& t) {
             char entry[128] = "";
             SendMessage(t.control(8), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(entry));
             return std::string(entry);
         }},
        {"list view and header", [](auto& t, const script& s) {
             HWND l = t.make_control(WC_LISTVIEW, LVS_REPORT | WS_BORDER | LVS_SHOWSELALWAYS, {10, 124, 250, 220}, 9);
             LVCOLUMNA col{};
             col.mask = LVCF_TEXT | LVCF_WIDTH;
             col.cx = 200;
             col.pszText = const_cast<char*>(s.text.c_str());
             SendMessage(l, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
             for (int i = 0; i < 2; ++i) {
                 LVITEMA item{};
                 item.mask = LVIF_TEXT;
                 item.iItem = i;
                 // Both branches are const strings, so the conditional yields a reference to one
                 // of them and no temporary; the pointer stays valid during the call. Row 0 gets
                 // the text, row 1 the second one.
                 item.pszText = const_cast<char*>((i ? s.second : s.text).c_str());
                 SendMessage(l, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
             }
         },
         [](auto& t) {
             // One caption is asked for twice, from the list view's column and from the header
             // window, and both must equal the text of row 0, since the maker used the same string
             // for all three.
             char item[128] = "", column[128] = "", header[128] = "";
             LVITEMA it{};
             it.pszText = item, it.cchTextMax = sizeof item;
             SendMessage(t.control(9), LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&it));
             LVCOLUMNA col{};
             col.mask = LVCF_TEXT, col.pszText = column, col.cchTextMax = sizeof column;
             SendMessage(t.control(9), LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
             HDITEMA h{};
             h.mask = HDI_TEXT, h.pszText = header, h.cchTextMax = sizeof header;
             SendMessage(reinterpret_cast<HWND>(SendMessage(t.control(9), LVM_GETHEADER, 0, 0)), HDM_GETITEMA, 0,
                         reinterpret_cast<LPARAM>(&h));
             EXPECT_EQ(std::string(item), std::string(column)) << "the column's caption";
             EXPECT_EQ(std::string(item), std::string(header)) << "the header's caption";
             return std::string(item);
         }},
        {"tree view", [](auto& t, const script& s) {
             HWND tree = t.make_control(WC_TREEVIEW, WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                        {260, 148, 490, 220}, 10);
             TVINSERTSTRUCTA in{};
             in.hInsertAfter = TVI_LAST;
             in.item.mask = TVIF_TEXT;
             in.item.pszText = const_cast<char*>(s.text.c_str());
             auto root = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in)));
             // The structure is used again with just the parent and text changed, so the second
             // item becomes a child of the first.
             in.hParent = root;
             in.item.pszText = const_cast<char*>(s.second.c_str());
             SendMessage(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in));
             // Expanding comes after the child is inserted, since an item without children has
             // nothing to open and the second text would not be drawn.
             SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
         },
         [](auto& t) {
             char text[128] = "";
             TVITEMA item{};
             item.mask = TVIF_TEXT;
             item.hItem = reinterpret_cast<HTREEITEM>(SendMessage(t.control(10), TVM_GETNEXTITEM, TVGN_ROOT, 0));
             item.pszText = text, item.cchTextMax = sizeof text;
             SendMessage(t.control(10), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
             return std::string(text);
         }},
        {"tab control", [](auto& t, const script& s) {
             HWND tabs = t.make_control(WC_TABCONTROL, 0, {10, 228, 490, 290}, 11);
             for (int i = 0; i < 2; ++i) {
                 TCITEMA item{};
                 item.mask = TCIF_TEXT;
                 item.pszText = const_cast<char*>((i ? s.second : s.text).c_str());
                 SendMessage(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
             }
         },
         [](auto& t) {
             char text[128] = "";
             TCITEMA item{};
             item.mask = TCIF_TEXT, item.pszText = text, item.cchTextMax = sizeof text;
             SendMessage(t.control(11), TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
             return std::string(text);
         }},
    };
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // A class background may be a system colour's index plus one in place of a brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "AnyScriptWindow";
    RegisterClass(&wc);
    for (const script& s : scripts) {
        // Destroying a window takes its child controls along, so each script starts with its ids
        // free. The first pass removes the window made in SetUp. The new window must be in top
        // before the makers run.
        DestroyWindow(top);
        top = make_top("", nullptr, {100, 100, 600, 430}, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, "AnyScriptWindow");
        for (const kind& k : kinds) k.make(*this, s);
        for (const kind& k : kinds) EXPECT_EQ(s.text, k.read(*this)) << s.name << ": " << k.name;
        pump_pending_messages();
        expect_picture(top, std::string("any_script_") + s.name + ".png");
    }
}

// A tool tip and a message box hold all five scripts at once, one line each.
TEST_F(AnyScriptControlsTest, ToolTipAndMessageBoxShowEveryScript) {
    std::string lines;
    // The break goes before each text but the first, so five texts have four breaks and none at
    // the end.
    for (const script& s : scripts) lines += (lines.empty() ? "" : "\r\n") + s.text;

    HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, top, nullptr, nullptr, nullptr);
    // A tool tip breaks its text into lines only once a maximum width is set.
    SendMessage(tip, TTM_SETMAXTIPWIDTH, 0, 400);
    TOOLINFOA ti{};
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = top;
    ti.uId = 1;
    ti.lpszText = lines.data();
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
    std::string kept(lines.size() + 1, '\0');
    // The tool is found by its hwnd and uId, so only the text pointer changes, from the source
    // string to an empty buffer for the answer.
    ti.lpszText = kept.data();
    SendMessage(tip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
    // kept is one byte longer than lines; comparing through c_str() stops at the null and leaves
    // that byte out.
    EXPECT_EQ(lines, kept.c_str());
    SendMessage(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(120, 120));
    SendMessage(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(lines, shown_tool_tip_text());
    expect_picture(tip, "any_script_tool_tip.png");

    const std::string caption = scripts[1].text;
    // Queued before the call because MessageBox does not return until the box is closed; the
    // lambda looks at it while it is up.
    queue_callback("look at the box", [&] {
        HWND box = find_window(window_with_text(caption));
        ASSERT_NE(nullptr, box);
        expect_picture(box, "any_script_message_box.png");
    });
    MessageBox(top, lines.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
    // Has to be an ASSERT: the next two lines index the first record.
    ASSERT_EQ(1u, message_box_records().size());
    EXPECT_EQ(lines, message_box_records()[0].text);
    EXPECT_EQ(caption, message_box_records()[0].caption);
}

}  // namespace
}  // namespace zln::win::testing
