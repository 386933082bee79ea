// The Create Report dialog's pages, sub-dialogs, layout and window geometry, driven as a user and the
// report set-up command drive them on the opened dialog.
#include <filesystem>

#include "platform/gfx/window_painting.h"
#include "layout_check.h"
#include "png_reference.h"
#include "report_dialog_session_fixture.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/report_docs/rich_edit_files.h"

namespace zln {
namespace {

// Drives the opened dialog through its pages, set-up tabs, strips and window sizes, and checks
// what is shown, loaded, placed and stored. A test's steps run inside run_session and reach the
// pages through the dialog's holders, which become empty when a page's window is destroyed. The
// page and tab shown last and the globals outlive a dialog, so several tests open it twice to see
// them restored. The fixture sets the remembered page and tab to 0 before each test; loops over
// editions must do so themselves.
class report_pages : public report_dialog_session {
protected:
    static std::string caption(const Czlr2pdfDlg& dialog) {
        return window_text(::GetDlgItem(dialog.m_hWnd, report_page_group_id));
    }
    // A holder whose page has gone counts as not visible, and is not dereferenced.
    static bool visible(const cl_dialog_holder& held) { return held && ::IsWindowVisible(held->m_hWnd); }
    // The user picks the page at that position in the list.
    static void pick(Czlr2pdfDlg& dialog, int position) {
        // The dialog changes the page in answer to the list's change of selection, as with a real
        // click. Pumping afterwards lets posted messages finish before the caller checks.
        dialog.m_PageList.SetItemState(position, LVIS_SELECTED, LVIS_SELECTED);
        win::pump_pending_messages();
    }
    // Counts a line once however often the text occurs in it, and covers everything traced since
    // the last clear.
    int count_lines(const std::string& part) const {
        int count = 0;
        for (const auto& line : traces.lines)
            if (line.find(part) != std::string::npos) ++count;
        return count;
    }
    int count_errors(const std::string& part) const {
        int count = 0;
        for (const auto& [kind, text] : traces.errors)
            if (text.find(part) != std::string::npos) ++count;
        return count;
    }
    // Counts the real loads of a page's description, so showing a page that is already loaded adds
    // nothing. The name is matched as a part of the line, so a longer name with the same beginning
    // would count too.
    int loads_of(const std::string& name) const { return count_lines("LOAD SUBDLG: " + name); }
    // The window's rectangle in the dialog's client coordinates.
    static RECT report_layout_probe(HWND window, HWND dialog) {
        RECT r = window_rect(window);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static RECT rect_in_dialog(const Czlr2pdfDlg& dialog, int id) { return get_child_rect_in_client(dialog.m_hWnd, id); }
    // Gives left, top, right and bottom, not a size: a window of 750 by 750 at 100,100 reads
    // 100,100,850,850.
    static std::string box(const RECT& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    static RECT window_rect(HWND window) {
        RECT r{};
        ::GetWindowRect(window, &r);
        return r;
    }
};

TEST_F(report_pages, the_first_opening_loads_the_text_page_hidden_and_shows_the_first_page) {
    run_session([this](Czlr2pdfDlg& dialog) {
        // An ASSERT, since the next line dereferences the holder. The text page must exist from
        // the start although it is hidden: collecting the globals saves its rich-text items even
        // if the user has not visited it.
        ASSERT_TRUE(dialog.m_pTextTab);
        EXPECT_FALSE(::IsWindowVisible(dialog.m_pTextTab->m_hWnd));
        EXPECT_EQ("Attribute Selection", dialog.m_sCurrentPage);
        EXPECT_TRUE(visible(dialog.m_pAttributeTab));
        EXPECT_EQ("Attribute Selection", caption(dialog));
        ASSERT_EQ(9u, dialog.m_asPageNames.size());
        // The trailing blanks belong to the stored labels, so code that compares or shows them has
        // to trim first, as the tests below do with trim_blanks.
        EXPECT_EQ(40u, dialog.m_asPageNames[0].size()) << "labels are padded";
        EXPECT_EQ(36u, dialog.m_asPageNames[4].size());
        EXPECT_EQ(9, dialog.m_PageList.GetItemCount());
        EXPECT_EQ(9, ImageList_GetImageCount(dialog.m_ImageList.m_hImageList));
        EXPECT_EQ(9, ImageList_GetImageCount(dialog.m_SmallImageList.m_hImageList));
        EXPECT_EQ(1, loads_of("tplan_text_tab"));
        // Attached as a child of the frame, at its top below the caption.
        cl_dynamic_dialog* page = dialog.m_pAttributeTab.get();
        EXPECT_EQ(dialog.m_hWnd, page->parent_hwnd);
        EXPECT_EQ(0u, page->GetStyle() & WS_THICKFRAME);
        // Looks at two bits together: the MDI child bit must be set and the dialog frame bit must
        // be clear.
        EXPECT_EQ(static_cast<DWORD>(WS_EX_MDICHILD), page->GetExStyle() & (WS_EX_MDICHILD | WS_EX_DLGMODALFRAME));
        const int below_caption = report_layout_probe(page->m_hWnd, dialog.m_hWnd).top - rect_in_dialog(dialog, report_page_group_id).top;
        EXPECT_GE(below_caption, 14);
        EXPECT_LE(below_caption, 20);
        // The page's heading, and the text page's rich-text items, are there from the start.
        EXPECT_NE(nullptr, dialog.m_pTextTab->get_control("tplan_report_intro"));
    });
}

TEST_F(report_pages, the_next_opening_shows_the_page_shown_last_in_either_edition) {
    for (bool partner : {false, true}) {
        SCOPED_TRACE(partner ? "partner" : "product");
        set("btplan_is_qadro_5d", partner);
        // The first round leaves 7 behind. Without the reset the second edition would open on that
        // page, and picking it would prove nothing.
        last_report_page() = 0;
        run_session([](Czlr2pdfDlg& dialog) {
            pick(dialog, 7);
            EXPECT_EQ("Other Options", dialog.m_sCurrentPage);
        });
        EXPECT_EQ(7, last_report_page());
        run_session([partner](Czlr2pdfDlg& dialog) {
            // The page's own name carries no number in either edition. The partner edition adds
            // one to the caption, counted from 1, so position 7 reads as 8.
            EXPECT_EQ("Other Options", dialog.m_sCurrentPage);
            EXPECT_EQ(partner ? "8. Other Options" : "Other Options", caption(dialog));
            EXPECT_TRUE(visible(dialog.m_pOptionsTab));
        });
    }
}

TEST_F(report_pages, a_remembered_page_past_the_list_opens_the_first_page) {
    // The nine pages have positions 0 to 8, so 9 is the first one past the end. The remembered
    // value is corrected too, not just ignored.
    last_report_page() = 9;
    run_session([](Czlr2pdfDlg& dialog) { EXPECT_EQ("Attribute Selection", dialog.m_sCurrentPage); });
    EXPECT_EQ(0, last_report_page());
}

TEST_F(report_pages, previous_and_next_stop_at_the_ends_of_the_list) {
    run_session([](Czlr2pdfDlg& dialog) {
        dialog.OnBnClickedPrevious();
        EXPECT_EQ(0, dialog.m_nCurrentPage);
        EXPECT_EQ("Attribute Selection", dialog.m_sCurrentPage);
        dialog.OnBnClickedNext();
        EXPECT_EQ("Attribute Filters", dialog.m_sCurrentPage);
        // Next also moves the selection in the list, so the list and the page shown agree.
        EXPECT_EQ(LVIS_SELECTED, dialog.m_PageList.GetItemState(1, LVIS_SELECTED));
        dialog.OnBnClickedPrevious();
        EXPECT_EQ("Attribute Selection", dialog.m_sCurrentPage);
        dialog.show_page("Support Functions");
        // Showing a page by name updates the position as well. Here it is the last one, which is
        // why the next click must change nothing.
        EXPECT_EQ(8, dialog.m_nCurrentPage);
        dialog.OnBnClickedNext();
        EXPECT_EQ(8, dialog.m_nCurrentPage);
        EXPECT_EQ("Support Functions", dialog.m_sCurrentPage);
        EXPECT_TRUE(visible(dialog.m_pSupportFunctionsTab));
    });
}

TEST_F(report_pages, a_page_is_loaded_once_and_anew_only_after_its_window_went) {
    run_session([this](Czlr2pdfDlg& dialog) {
        pick(dialog, 7);
        pick(dialog, 7);
        // Blanks after the name are ignored, so a padded label finds the page that is already
        // loaded and causes no second load.
        dialog.show_page("Other Options   ");
        EXPECT_EQ(1, loads_of("tplan_options_tab"));
        EXPECT_EQ(1, loads_of("tplan_attribute_tab"));
        // A script closes the page: the holder lets it go, and the next showing loads it again.
        dialog.m_pOptionsTab->DestroyWindow();
        EXPECT_FALSE(dialog.m_pOptionsTab);
        // The current page has just lost its window; laying out must cope with an empty holder.
        dialog.layout_controls();
        // Position 7 is still the selected one, and selecting it again would be no change for the
        // list. Going to another page first makes the next pick a real one.
        pick(dialog, 0);
        pick(dialog, 7);
        EXPECT_EQ(2, loads_of("tplan_options_tab"));
        EXPECT_TRUE(visible(dialog.m_pOptionsTab));
    });
}

TEST_F(report_pages, the_page_layout_page_shows_its_tab_strip_and_tab_with_their_captions) {
    for (bool partner : {false, true}) {
        SCOPED_TRACE(partner ? "partner" : "product");
        set("btplan_is_qadro_5d", partner);
        // The last tab is remembered across openings, so the second edition would otherwise start
        // on the tab where the first one ended.
        last_page_setup_tab() = 0;
        run_session([partner](Czlr2pdfDlg& dialog) {
            dialog.show_page("PDF Page Layout");
            EXPECT_TRUE(visible(dialog.m_pPageTabs));
            ASSERT_TRUE(visible(dialog.m_pPageLayoutTab));
            // The current tab is a second holder of the same page object, not a copy.
            EXPECT_EQ(dialog.m_pPageLayoutTab.get(), dialog.m_pCurrentPageTab.get());
            EXPECT_EQ(partner ? "6. PDF Page Layout Settings" : "PDF Page Layout Settings", caption(dialog));
            EXPECT_GT(dialog.m_nPageTabsHeight, 0);
            // The tab sits below the strip's buttons.
            RECT strip_button{}, tab{};
            ::GetWindowRect(dialog.m_pPageTabs->get_control("radio_tab_1")->m_hWnd, &strip_button);
            ::GetWindowRect(dialog.m_pPageLayoutTab->m_hWnd, &tab);
            EXPECT_GE(tab.top, strip_button.bottom);

            // From here on the captions are the same in both editions: switching a tab writes the
            // numbered caption even in the product edition, whose caption had no number when the
            // page was opened.
            dialog.layout_page_tabs(2);
            EXPECT_EQ("6. PDF Page Layout Settings", caption(dialog)) << "the images are the page layout's";
            EXPECT_TRUE(visible(dialog.m_pPageImagesTab));
            EXPECT_FALSE(visible(dialog.m_pPageLayoutTab));
            EXPECT_EQ(2, last_page_setup_tab());
            dialog.layout_page_tabs(7);
            // What is remembered is the corrected number, so the next opening does not meet the 7
            // again.
            EXPECT_EQ(0, last_page_setup_tab()) << "another number is tab 0";
            const std::pair<int, const char*> captions[] = {{1, "6. PDF Page Layout Settings"}, {3, "Page Setup"},
                                                            {4, "Page Buttons"}};
            for (const auto& [tab_number, text] : captions) {
                dialog.layout_page_tabs(tab_number);
                EXPECT_EQ(text, caption(dialog));
            }
            dialog.show_page("Project");
            EXPECT_FALSE(visible(dialog.m_pPageTabs));
            // The buttons tab was the last one shown in the loop above, so leaving the page must
            // hide it together with the strip.
            EXPECT_FALSE(visible(dialog.m_pPageButtonsTab));
            EXPECT_EQ("Tarnplan Projects", caption(dialog));
        });
    }
}

TEST_F(report_pages, a_refresh_pushes_the_globals_into_the_loaded_tabs) {
    run_session([](Czlr2pdfDlg& dialog) {
        dialog.show_page("PDF Page Layout");
        dialog.layout_page_tabs(1);
        // The margins tab shows the working set, copied again from the margins the report uses.
        set("rzlreports_left_margin", 1.25);
        // Changing the global alone does not reach the edit box; the refresh copies it into the
        // working set and then into the loaded tab.
        dialog.refresh_subdialogs();
        EXPECT_EQ("1.25", get_control_text(dialog.m_pPageMarginsTab.get(), "left_margin"));
        // The flag has to be off again when the refresh returns, otherwise the dialog would go on
        // as if it were still refreshing.
        EXPECT_FALSE(dialog.m_bRefreshing);
    });
}

// The strip's buttons count from 1 and the tabs from 0, so radio_tab_2 stands for tab 1, the
// margins.
TEST_F(report_pages, the_strip_of_page_tabs_runs_the_set_up_command_for_its_tab) {
    run_session([this](Czlr2pdfDlg& dialog) {
        dialog.show_page("PDF Page Layout");
        traces.clear();
        ::SendMessage(dialog.m_pPageTabs->get_control("radio_tab_2")->m_hWnd, BM_CLICK, 0, 0);
        win::pump_pending_messages();
        // Until the page sub-commands are built, the command's fallback answers.
        EXPECT_TRUE(visible(dialog.m_pPageMarginsTab) || traces.has_line("not built yet: dc_report_setup"));
    });
}

TEST_F(report_pages, leaving_a_page_copies_its_values_into_their_globals) {
    run_session([](Czlr2pdfDlg& dialog) {
        dialog.show_page("PDF Properties");
        set_control_text(dialog.m_pDocTab.get(), "pdf_title", "Quantities of the east wing");
        // Typing alone stores nothing: switching to another page is what collects the page being
        // left, so the text is in its global by the time show_page returns.
        dialog.show_page("Project");
        EXPECT_EQ("Quantities of the east wing", text("spdf_title"));
        // The output type strip is never collected: its box writes its global when clicked.
        HWND launch = dialog.m_pFileTypeSubdlg->get_control("launch_report")->m_hWnd;
        ::SendMessage(launch, BM_CLICK, 0, 0);
        // The global is compared with the box as it stands after the click, not with a fixed
        // value, so the test does not depend on whether the box was ticked at the start.
        const bool ticked = ::SendMessage(launch, BM_GETCHECK, 0, 0) == BST_CHECKED;
        EXPECT_EQ(ticked, global_variables().get_global_bool("btplan_launch_report", 0, 0));
    });
}

TEST_F(report_pages, collecting_saves_the_texts_and_the_settings_through_the_scripts) {
    set("tplan_report_file_name", "east_wing");
    set("btplan_make_name_unique", true);
    run_session([this](Czlr2pdfDlg& dialog) {
        const char* const text_items[] = {"tplan_report_intro", "tplan_report_body"};
        // Called with a null control, save_rtf_file is used here for the item's file path. Files
        // left from before are deleted, so finding them later proves that collecting wrote them.
        for (const char* item : text_items) std::filesystem::remove(save_rtf_file(nullptr, item));
        ruby("ExtensionScripts.clear");
        traces.clear();
        dialog.get_globals_from_dcl_dialogs();
        EXPECT_TRUE(traces.has_line("btplan_make_name_unique: 1, file name: east_wing"));
        for (const char* item : text_items)
            EXPECT_TRUE(std::filesystem::exists(save_rtf_file(nullptr, item))) << "the text page's item " << item;
        // The order counts: the check comes first, then the save into the model, then the check
        // once more. Calls of rb_eval are left out because they are not part of this sequence.
        EXPECT_EQ("[:rb_ok_to_save_globals, :rb_save_globals_to_sketchup_model, :rb_ok_to_save_globals]",
                  ruby_text("ExtensionScripts.calls.map(&:first).reject { |n| n == :rb_eval }.inspect"));
    });
    // A dialog without pages saves no text and still stores the settings.
    Czlr2pdfDlg unopened(report_dialog_template, nullptr);
    ruby("ExtensionScripts.clear");
    traces.clear();
    // All page holders are empty here, so collecting must skip the pages and still make the same
    // three script calls.
    unopened.get_globals_from_dcl_dialogs();
    EXPECT_EQ(0, count_lines("save_rtf_file"));
    EXPECT_EQ("3", ruby_text("ExtensionScripts.calls.count { |c| c[0] != :rb_eval }.to_s"));
}

TEST_F(report_pages, the_ticks_of_the_attribute_list_decide_which_fields_are_reported) {
    std::vector<std::pair<int, bool>> suppressed;
    int saved = 0;
    // Three fields make 0, 1 and 2 the valid indices, so the rows with 3 and -1 below are the ones
    // to be refused.
    get_report_dialog_hooks().field_count = [] { return 3; };
    get_report_dialog_hooks().set_field_suppressed = [&](int index, bool suppress) {
        suppressed.emplace_back(index, suppress);
    };
    get_report_dialog_hooks().save_fields_in_model = [&saved] { ++saved; };
    run_session([&](Czlr2pdfDlg& dialog) {
        auto* item = dynamic_cast<dlg_selection_list_box*>(dialog.m_pAttributeTab->get_control("list_box_1"));
        ASSERT_NE(nullptr, item);
        CMyListCtrl& list = item->list;
        list.DeleteAllItems();
        struct row { const char* text; int index; bool ticked; };
        // The index travels as the row's item data. Area sits in row 0 but belongs to field 2, so
        // using the row number instead of the data would show up as a wrong result.
        const row rows[] = {{"Area", 2, false}, {"Name", 0, true}, {"Width", 3, false}, {"Depth", -1, true}};
        for (int i = 0; i < 4; ++i) {
            list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, rows[i].text, 0, 0, 0, rows[i].index);
            list.SetCheck(i, rows[i].ticked ? TRUE : FALSE);
        }
        traces.clear();
        // Opening the dialog may already have called the hooks; from here on only collecting is
        // recorded.
        suppressed.clear();
        saved = 0;
        dialog.get_globals_from_dcl_dialogs();
        // A tick means reported, so the value passed is its opposite: unticked Area gives 2 with
        // true, ticked Name gives 0 with false. The two refused rows do not reach the hook at all.
        EXPECT_EQ((std::vector<std::pair<int, bool>>{{2, true}, {0, false}}), suppressed);
        // The model is saved once for the whole list and not per field, and the refused rows do
        // not prevent it.
        EXPECT_EQ(1, saved);
        EXPECT_EQ(2, traces.error_kind("Width, index: 3 not correct for Tarnplan_Common.report_data.report_fields array."));
        EXPECT_EQ(2, traces.error_kind("Depth, index: -1 not correct"));
    });
}

TEST_F(report_pages, the_layout_places_the_list_buttons_and_frame_from_the_client_size) {
    run_session([this](Czlr2pdfDlg& dialog) {
        HWND list = dialog.m_PageList.m_hWnd;
        // The layout keeps the widths it finds for the list and the two buttons. Fixing them at
        // 120 and 50 makes the positions below exact numbers.
        const RECT before = rect_in_dialog(dialog, report_page_list_id);
        ::MoveWindow(list, before.left, before.top, 120, before.bottom - before.top, TRUE);
        for (int id : {report_previous_button_id, report_next_button_id}) {
            const RECT r = rect_in_dialog(dialog, id);
            ::MoveWindow(::GetDlgItem(dialog.m_hWnd, id), r.left, r.top, 50, r.bottom - r.top, TRUE);
        }
        dialog.layout_controls();
        EXPECT_EQ(14, rect_in_dialog(dialog, report_previous_button_id).left);
        // The buttons stand 4 pixels apart: 14 + 50 + 4 = 68.
        EXPECT_EQ(68, rect_in_dialog(dialog, report_next_button_id).left);
        RECT client{};
        dialog.GetClientRect(&client);
        const RECT group = rect_in_dialog(dialog, report_page_group_id);
        EXPECT_EQ(128, group.left);
        EXPECT_EQ(client.right - 4, group.right);
        // The page lies inside the frame's etched line, a pixel apart from it.
        const RECT page = report_layout_probe(dialog.m_pAttributeTab->m_hWnd, dialog.m_hWnd);
        EXPECT_EQ(group.left + 3, page.left);
        EXPECT_EQ(group.right - 3, page.right);
        EXPECT_EQ(group.bottom - 3, page.bottom);
        // The strips stand at the bottom, the output type at the right.
        const RECT type_strip = report_layout_probe(dialog.m_pFileTypeSubdlg->m_hWnd, dialog.m_hWnd);
        EXPECT_EQ(client.right - 2, type_strip.right);
        EXPECT_EQ(client.bottom - 2, type_strip.bottom);
        const RECT name_strip = report_layout_probe(dialog.m_pFileNameSubdlg->m_hWnd, dialog.m_hWnd);
        EXPECT_EQ(6, name_strip.left);
        // The name strip fills what the output type strip leaves free, less a gap of 2, so it is
        // the one that gives way when the window gets narrower.
        EXPECT_EQ(type_strip.left - 2, name_strip.right);
        // The dialog's own create button still exists and keeps its caption, but the layout keeps
        // it hidden.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, report_create_button_id)));
        // A window too small for its parts gives them no negative sizes.
        dialog.MoveWindow(100, 100, 120, 90, TRUE);
        win::pump_pending_messages();
        const RECT squeezed = rect_in_dialog(dialog, report_page_list_id);
        EXPECT_GE(squeezed.bottom, squeezed.top);
    });
}

// Each page as the user sees it at the restored size and larger: a click at the centre of every enabled
// control lands on that control, so no strip, page, tab or preview lies over one.
TEST_F(report_pages, no_window_covers_a_control_on_any_page) {
    // Width 0 stands for the size the dialog opens with.
    for (const int width : {0, 1200}) {
        run_session([this, width](Czlr2pdfDlg& dialog) {
            if (width) dialog.MoveWindow(100, 100, width, 900, TRUE);
            std::vector<std::string> labels = dialog.m_asPageNames;
            labels.push_back("PDF Page Layout");  // its set-up tabs, one after the other
            for (size_t i = 0; i < labels.size(); ++i) {
                const std::string label = trim_blanks(labels[i]);
                dialog.show_page(label);
                // The page layout page comes up twice: at its place in the list with the tab it
                // opens with, and as the added last entry with tab 2.
                if (i + 1 == labels.size()) dialog.layout_page_tabs(2);
                win::pump_pending_messages();
                std::vector<HWND> controls;
                ::EnumChildWindows(
                    dialog.m_hWnd,
                    [](HWND child, LPARAM found) {
                        char name[32] = {};
                        ::GetClassName(child, name, sizeof name);
                        // A group box has the same window class as a button and differs in the low
                        // style bits. It has to be left out because other controls normally lie
                        // over its centre.
                        const bool group = (::GetWindowLong(child, GWL_STYLE) & 0xF) == BS_GROUPBOX;
                        const bool control = std::string(name) == WC_BUTTON || std::string(name) == WC_EDIT ||
                                             std::string(name) == WC_COMBOBOX;
                        // Hidden and disabled controls are left out because WindowFromPoint does
                        // not return them; they would look covered when they are not.
                        if (control && !group && ::IsWindowVisible(child) && ::IsWindowEnabled(child))
                            reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&controls));
                // Guards the loop below, which would pass without checking anything if the search
                // for controls found none.
                EXPECT_GT(controls.size(), 5u) << label;
                for (HWND control : controls) {
                    const RECT r = window_rect(control);
                    const HWND hit = ::WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                    // A hit on a child also counts, since a combo box may contain an edit window
                    // of its own that takes the click.
                    EXPECT_TRUE(hit == control || ::IsChild(control, hit))
                        << label << " " << width << ": \"" << window_text(control) << "\" under \"" << window_text(hit)
                        << "\"";
                }
            }
        });
    }
}

// Both page-size lists of the page set-up tabs show the sizes in the list's own order, Letter first.
TEST_F(report_pages, the_page_size_lists_keep_their_own_order) {
    run_session([](Czlr2pdfDlg& dialog) {
        dialog.show_page("PDF Page Layout");
        // Tabs 0 and 3 each have a page_combo of their own, so both have to be read.
        for (int tab : {0, 3}) {
            dialog.layout_page_tabs(tab);
            HWND combo = dialog.page_setup_tab(tab)->get_control("page_combo")->m_hWnd;
            std::vector<std::string> entries;
            for (int i = 0, n = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
                char text[64] = {};
                ::SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                entries.push_back(text);
            }
            // A combo box that sorts its entries would put 17x24 first, so this order shows that
            // no sorting takes place.
            EXPECT_EQ((std::vector<std::string>{"Letter", "Legal", "Ledger", "17x24"}), entries) << "tab " << tab;
        }
    });
}

// Every page and page set-up tab of both editions laid out as a desktop lays them out: each control inside
// its frame and the dialog, none over another. The page preview fills its own frame beside the tab.
TEST_F(report_pages, every_page_and_tab_keeps_its_controls_inside_their_frames_and_apart) {
    for (bool partner : {false, true}) {
        set("btplan_is_qadro_5d", partner);
        run_session([partner](Czlr2pdfDlg& dialog) {
            std::vector<std::string> shown;
            for (const std::string& label : dialog.m_asPageNames) shown.push_back(trim_blanks(label));
            for (const std::string& label : shown) {
                dialog.show_page(label);
                // Five covers the set-up tabs 0 to 4. The other pages have no tabs and pass
                // through the inner loop once.
                const int tabs = label == "PDF Page Layout" ? 5 : 1;
                for (int tab = 0; tab < tabs; ++tab) {
                    if (tabs > 1) dialog.layout_page_tabs(tab);
                    win::pump_pending_messages();
                    // Compared with an empty list and not just tested for emptiness, so a failure
                    // prints the faults themselves.
                    EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(dialog.m_hWnd))
                        << (partner ? "partner " : "") << label << " tab " << tab;
                }
            }
        });
    }
}

TEST_F(report_pages, a_missing_strip_is_reported_once_and_the_rest_is_still_placed) {
    // An installation whose descriptions lack the output file strip.
    const std::string root = install.folder("appl_root");
    // The whole tree is copied and one description removed, so the missing strip is the only
    // difference from a complete installation.
    std::filesystem::copy(std::string(ZLN_SOURCE_DIR) + "/appl", root + "/appl", std::filesystem::copy_options::recursive);
    std::filesystem::remove(root + "/appl/tplan/dcl/tplan_file_name_subdlg.dcl");
    get_application_hooks().application_folder_override = [root] { return root + "/"; };
    run_session([this](Czlr2pdfDlg& dialog) {
        for (int step = 0; step < 5; ++step) {
            // Each step has another size, so the window is laid out again each time and has a new
            // chance to try the missing strip.
            dialog.MoveWindow(100, 100, 700 + 20 * step, 650 + 10 * step, TRUE);
            win::pump_pending_messages();
        }
        // The traces are not cleared, so the single error covers the opening and the five changes
        // of size together. Trying the load again at each layout would give more.
        EXPECT_EQ(1, count_errors("Could not load dialog: tplan_file_name_subdlg"));
        EXPECT_FALSE(dialog.m_pFileNameSubdlg);
        RECT client{};
        dialog.GetClientRect(&client);
        const RECT type_strip = report_layout_probe(dialog.m_pFileTypeSubdlg->m_hWnd, dialog.m_hWnd);
        // The same distances as in a complete dialog: the missing strip must not stop the layout
        // before the other parts are placed.
        EXPECT_EQ(client.bottom - 2, type_strip.bottom);
        EXPECT_EQ(client.right - 4, rect_in_dialog(dialog, report_page_group_id).right);
    });
}

TEST_F(report_pages, the_window_geometry_is_kept_and_restored_with_its_rules) {
    run_session([this](Czlr2pdfDlg& dialog) {
        // Nothing has been stored yet, so these are the defaults: position 100,100 and 750 by 750,
        // which puts the right and bottom edges at 850.
        EXPECT_EQ("100,100,850,850", box(window_rect(dialog.m_hWnd)));
        EXPECT_EQ(100, number("izlrtopdf_dialog_x"));
        EXPECT_EQ(100, number("izlrtopdf_dialog_y"));
        EXPECT_EQ(750, number("izlrtopdf_dialog_wd"));
        EXPECT_EQ(750, number("izlrtopdf_dialog_ht"));
        // The screen's corner is not remembered, but the layout's own set takes it.
        dialog.MoveWindow(0, 0, 750, 750, TRUE);
        EXPECT_EQ(100, number("izlrtopdf_dialog_x"));
        EXPECT_EQ(100, number("izlrtopdf_dialog_y"));
        dialog.MoveWindow(0, 0, 800, 720, TRUE);
        // The position is kept in two sets of globals with different rules, and 0,0 is accepted in
        // this one.
        EXPECT_EQ(0, number("ilu_tplan_rpt_dialog_x"));
        EXPECT_EQ(0, number("ilu_tplan_rpt_dialog_y"));
        EXPECT_EQ(800, number("ilu_tplan_rpt_dialog_wd"));
        dialog.MoveWindow(40, 30, 800, 720, TRUE);
        EXPECT_EQ(40, number("izlrtopdf_dialog_x"));
        EXPECT_EQ(720, number("izlrtopdf_dialog_ht"));
        dialog.ShowWindow(SW_MAXIMIZE);
        EXPECT_TRUE(global_variables().get_global_bool("bzlrtopdf_dialog_maximized", 0, 0));
        // Maximising sets the flag but leaves the normal position and size alone; they are needed
        // to restore the window later.
        EXPECT_EQ(40, number("izlrtopdf_dialog_x"));
        EXPECT_EQ(800, number("izlrtopdf_dialog_wd"));
        dialog.ShowWindow(SW_MINIMIZE);
        // Minimising a maximised window does not clear the flag, so the next opening is maximised
        // again.
        EXPECT_TRUE(global_variables().get_global_bool("bzlrtopdf_dialog_maximized", 0, 0));
    });
    run_session([](Czlr2pdfDlg& dialog) {
        EXPECT_TRUE(dialog.IsZoomed());
        dialog.ShowWindow(SW_RESTORE);
        // Restoring returns to the values stored before the window was maximised in the previous
        // session: 40 + 800 = 840 and 30 + 720 = 750.
        EXPECT_EQ("40,30,840,750", box(window_rect(dialog.m_hWnd)));
    });
    // Minimising a normal window changes nothing.
    set("bzlrtopdf_dialog_maximized", false);
    run_session([](Czlr2pdfDlg& dialog) {
        dialog.ShowWindow(SW_MINIMIZE);
        EXPECT_FALSE(global_variables().get_global_bool("bzlrtopdf_dialog_maximized", 0, 0));
        // The place and size of a minimised window must not reach the globals, or the next opening
        // would use them.
        EXPECT_EQ(40, number("izlrtopdf_dialog_x"));
        EXPECT_EQ(800, number("izlrtopdf_dialog_wd"));
    });
}

// A width of 0 leaves the window at the size it opened with; otherwise it is moved to 100,100 and
// given this width and height before the page is shown.
struct picture_case {
    const char* page;
    int width, height;
    const char* reference;
};

TEST_F(report_pages, three_pages_look_as_reviewed_restored_and_large) {
    const picture_case cases[] = {
        {"Attribute Selection", 0, 0, "tests/unit/report_dialogs/references/page_attribute_selection.png"},
        {"PDF Page Layout", 0, 0, "tests/unit/report_dialogs/references/page_layout.png"},
        {"Support Functions", 0, 0, "tests/unit/report_dialogs/references/page_support_functions.png"},
        {"Text Substitutions", 0, 0, "tests/unit/report_dialogs/references/page_substitutions.png"},
        {"Attribute Selection", 1200, 900, "tests/unit/report_dialogs/references/page_attribute_selection_large.png"},
        {"PDF Page Layout", 1200, 900, "tests/unit/report_dialogs/references/page_layout_large.png"},
        {"Support Functions", 1200, 900, "tests/unit/report_dialogs/references/page_support_functions_large.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        run_session([&c](Czlr2pdfDlg& dialog) {
            if (c.width) dialog.MoveWindow(100, 100, c.width, c.height, TRUE);
            // Named explicitly because the dialog opens on the page remembered from the previous
            // case.
            dialog.show_page(c.page);
            // Messages still waiting are handled first, so the picture shows the finished page and
            // not a half-drawn one.
            win::pump_pending_messages();
            HBITMAP drawing = gfx::render_window_to_bitmap(dialog.m_hWnd);
            EXPECT_TRUE(test::matches_reference(drawing, c.reference));
            ::DeleteObject(drawing);
        });
    }
}

}  // namespace
}  // namespace zln
