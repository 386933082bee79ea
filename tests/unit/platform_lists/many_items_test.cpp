// Lists and trees of many items: a sorted insert lands where a walk from the first item would put it,
// however the items came to stand, a list filled with its redraw off lays itself out as one filled
// item by item does, and the vertical bar spans the items to the last one's row.
#include "list_test_support.h"

#include <random>

#include "platform/gfx/window_painting.h"
#include "platform/win/common_controls/tree_items.h"
#include "platform/win/controls/control_api.h"
#include "platform/win/controls/list_items.h"

namespace zln::win::testing {
namespace {

// Texts that tie and differ only in case, so that equal texts show which side of them an insert takes.
std::string some_text(std::mt19937& random) {
    static const char* const words[] = {"ash", "Ash", "birch", "Cedar", "cedar", "elm", "Fir", "oak", "Oak", "yew"};
    return words[random() % std::size(words)] + std::to_string(random() % 3);
}

// The reference: after the last text that sorts before or with the new one, walking from the first.
size_t walked_place(const std::vector<std::string>& texts, const std::string& text, bool descending) {
    size_t at = 0;
    while (at < texts.size()) {
        int c = detail::compare_without_case(texts[at], text);
        if (descending ? c < 0 : c > 0) break;
        ++at;
    }
    return at;
}

std::vector<std::string> list_texts(HWND list) {
    std::vector<std::string> out;
    for (const auto& item : zln::win::list_view_items(list)) out.push_back(item.texts.empty() ? "" : item.texts[0]);
    return out;
}

TEST_F(ListTest, SortedInsertsLandWhereAWalkFromTheTopPutsThemAfterAnyChangeOfOrder) {
    for (DWORD order : {DWORD(LVS_SORTASCENDING), DWORD(LVS_SORTDESCENDING)}) {
        const bool descending = order == LVS_SORTDESCENDING;
        HWND list = make_list(LVS_REPORT | order);
        attached<CListCtrl> ctrl(list);
        std::mt19937 random(7);
        std::vector<std::string> expected;
        for (int step = 0; step < 600; ++step) {
            const unsigned what = random() % 20;
            if (what == 0 && !expected.empty()) {
                // A renamed item leaves the list out of order; later inserts still go where a walk puts them.
                int at = static_cast<int>(random() % expected.size());
                expected[static_cast<size_t>(at)] = some_text(random);
                ctrl->SetItemText(at, 0, expected[static_cast<size_t>(at)].c_str());
            } else if (what == 1 && !expected.empty()) {
                int at = static_cast<int>(random() % expected.size());
                expected.erase(expected.begin() + at);
                ctrl->DeleteItem(at);
            } else if (what == 2 && step % 200 == 0) {
                expected.clear();
                ctrl->DeleteAllItems();
            } else {
                std::string text = some_text(random);
                size_t place = walked_place(expected, text, descending);
                expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(place), text);
                ASSERT_EQ(static_cast<int>(place), ctrl->InsertItem(0, text.c_str())) << step << " " << text;
            }
        }
        EXPECT_EQ(expected, list_texts(list));
        DestroyWindow(list);
    }
}

TEST(TreeItems, SortedInsertsLandWhereAWalkFromTheFirstPutsThemAfterAnyChangeOfOrder) {
    detail::tree_items tree;
    std::mt19937 random(11);
    std::vector<std::string> expected;
    for (int step = 0; step < 600; ++step) {
        const unsigned what = random() % 12;
        const auto& roots = tree.children_of(TVI_ROOT);
        detail::tree_node node;
        node.text = some_text(random);
        if (what == 0 && !expected.empty()) {
            size_t at = random() % expected.size();
            expected[at] = node.text;
            tree.node(roots[at])->text = node.text;
            tree.text_changed(roots[at]);
        } else if (what == 1 || what == 2) {
            // Items the caller places: the first, the last, or after another.
            HTREEITEM after = what == 1 ? TVI_FIRST : TVI_LAST;
            size_t at = what == 1 ? 0 : expected.size();
            if (what == 2 && !expected.empty() && random() % 2) {
                size_t before = random() % expected.size();
                after = roots[before];
                at = before + 1;
            }
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), node.text);
            tree.insert(nullptr, after, node);
        } else if (what == 3 && step % 150 == 0) {
            tree.sort_children(nullptr, false);
            std::stable_sort(expected.begin(), expected.end(),
                             [](const std::string& a, const std::string& b) { return detail::compare_without_case(a, b) < 0; });
        } else {
            size_t place = walked_place(expected, node.text, false);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(place), node.text);
            tree.insert(nullptr, TVI_SORT, node);
        }
    }
    std::vector<std::string> texts;
    for (HTREEITEM h : tree.children_of(TVI_ROOT)) texts.push_back(tree.node(h)->text);
    EXPECT_EQ(expected, texts);
}

struct list_layout {
    DWORD style = 0;
    RECT client{}, view{};
    SCROLLINFO bar{};
    std::vector<RECT> items;
    bool operator==(const list_layout& o) const {
        auto same = [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; };
        return style == o.style && same(client, o.client) && same(view, o.view) && bar.nMin == o.bar.nMin &&
               bar.nMax == o.bar.nMax && bar.nPage == o.bar.nPage && bar.nPos == o.bar.nPos &&
               std::equal(items.begin(), items.end(), o.items.begin(), o.items.end(), same);
    }
};

list_layout layout_of(HWND list) {
    list_layout out;
    out.style = static_cast<DWORD>(GetWindowLongPtr(list, GWL_STYLE));
    GetClientRect(list, &out.client);
    SendMessage(list, LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(&out.view));
    out.bar.fMask = SIF_ALL;
    GetScrollInfo(list, SB_VERT, &out.bar);
    int n = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        out.items.push_back(r);
    }
    return out;
}

TEST_F(ListTest, AListFilledWithItsRedrawOffLaysItselfOutAsOneFilledItemByItem) {
    struct view_case {
        const char* name;
        DWORD style;
        bool bar;  // 149 items do not fit: the bar shows where the view has one
    };
    for (const view_case& c : {view_case{"report", LVS_REPORT, true}, view_case{"icons", LVS_ICON | WS_VSCROLL, true},
                               view_case{"list", LVS_LIST, false}}) {
        HWND lists[2] = {make_list(c.style), make_list(c.style, {10, 10, 310, 210}, 7)};
        for (HWND list : lists) {
            SendMessage(list, LVM_SETICONSPACING, 0, MAKELONG(70, 60));
            if ((c.style & LVS_TYPEMASK) == LVS_REPORT) {
                attached<CListCtrl> ctrl(list);
                ctrl->InsertColumn(0, "Name", LVCFMT_LEFT, 120);
            }
        }
        SendMessage(lists[1], WM_SETREDRAW, FALSE, 0);
        for (HWND list : lists) {
            attached<CListCtrl> ctrl(list);
            for (int i = 0; i < 150; ++i) ctrl->InsertItem(i, ("item " + std::to_string(i * 37 % 1000)).c_str());
            ctrl->DeleteItem(3);
        }
        SendMessage(lists[1], WM_SETREDRAW, TRUE, 0);
        list_layout immediate = layout_of(lists[0]), deferred = layout_of(lists[1]);
        EXPECT_TRUE(immediate == deferred) << c.name;
        EXPECT_EQ(149u, deferred.items.size()) << c.name;
        EXPECT_EQ(c.bar, (deferred.style & WS_VSCROLL) != 0) << c.name;
        for (HWND list : lists) DestroyWindow(list);
    }
}

// The vertical bar of a list laid out in rows spans the items to the last row's bottom, however full that
// row is and however the labels' widths reflow the cells; scrolled to its end, that bottom meets the
// client area's. The list view of columns keeps the bar asked for at its items' height.
TEST_F(ListTest, AListsVerticalBarSpansItsItemsToTheBottomOfItsLastRow) {
    struct view_case {
        const char* name;
        DWORD style;
    };
    for (const view_case& c : {view_case{"icons", LVS_ICON}, view_case{"small icons", LVS_SMALLICON},
                               view_case{"list", LVS_LIST | WS_VSCROLL}}) {
        const bool rows = (c.style & LVS_TYPEMASK) != LVS_LIST;
        HWND list = make_list(c.style);
        SendMessage(list, LVM_SETICONSPACING, 0, MAKELONG(70, 60));
        attached<CListCtrl> ctrl(list);
        bool spilled = false;
        for (int i = 0; i < 40; ++i) {
            ctrl->InsertItem(i, std::string(static_cast<size_t>(1 + i * 7 % 13), 'w').c_str());
            list_layout now = layout_of(list);
            const int bottom = now.view.bottom + now.bar.nPos;
            const bool bar = (now.style & WS_VSCROLL) != 0;
            spilled = spilled || bottom > now.client.bottom;
            EXPECT_EQ(rows ? bottom > now.client.bottom : true, bar) << c.name << ", " << i + 1 << " items";
            if (bar) {
                EXPECT_EQ(bottom, now.bar.nMax) << c.name << ", " << i + 1 << " items";
            }
        }
        EXPECT_EQ(rows, spilled) << c.name << ": the rows outgrow the client area";
        if (rows) {
            SendMessage(list, LVM_SCROLL, 0, 100000);
            list_layout end = layout_of(list);
            EXPECT_EQ(end.client.bottom, end.view.bottom) << c.name;
            EXPECT_EQ(end.bar.nMax, end.view.bottom + end.bar.nPos) << c.name;
            EXPECT_LT(0, end.bar.nPos) << c.name;
        }
        DestroyWindow(list);
    }
}

// An item whose image is a callback shows what the parent answers each time it is drawn: a picture
// made later is shown by redrawing the item, without a change of the item (and its notices).
TEST_F(ListTest, ACallbackImageIsAskedOfTheParentEachTimeTheItemIsDrawn) {
    HWND list = make_list(LVS_ICON);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 0, 1);
    for (COLORREF colour : {RGB(200, 0, 0), RGB(0, 0, 200)}) {
        HBITMAP b = CreateBitmap(16, 16, 1, 32, nullptr);
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, b);
        RECT all{0, 0, 16, 16};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(mem, &all, brush);
        DeleteObject(brush);
        SelectObject(mem, old);
        DeleteDC(mem);
        ImageList_Add(images, b, nullptr);
        DeleteObject(b);
    }
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = 0;
    item.pszText = const_cast<char*>("x");
    item.iImage = I_IMAGECALLBACK;
    SendMessage(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    int answered = I_IMAGENONE;
    int asked = 0;
    answer = [&](NMHDR* nm) -> LRESULT {
        if (nm->code != LVN_GETDISPINFOA) return 0;
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(nm);
        if (info->item.mask & LVIF_IMAGE) ++asked, info->item.iImage = answered;
        return 0;
    };
    RECT icon{LVIR_ICON, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&icon));
    auto shown = [&] {
        HBITMAP drawing = gfx::render_window_to_bitmap(list);
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, drawing);
        COLORREF c = GetPixel(mem, (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(drawing);
        return c;
    };
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), shown()) << "no image yet";
    answered = 1;
    log.clear();
    EXPECT_EQ(RGB(0, 0, 200), shown());
    EXPECT_GE(asked, 2);
    EXPECT_TRUE(taken({"LVN_ITEMCHANG"}).empty());
    DestroyWindow(list);
    ImageList_Destroy(images);
}

}  // namespace
}  // namespace zln::win::testing
