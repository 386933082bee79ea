#pragma once
// Hand-built dialogs for the window side's tests: items laid out as the dialog language would leave
// them (kind row, style, class name, rectangle in dialog units, label place), a recording command,
// and the simulated host's window as the application's main window.
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge_fixture.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_queries.h"
#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_language/commands/running_event.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {

inline std::vector<std::string>& recorded() {
    static std::vector<std::string> lines;
    return lines;
}

class dialog_test : public bridge_test {
protected:
    void SetUp() override {
        bridge_test::SetUp();
        win::clear_scripted_user();
        recorded().clear();
        add_dialog_commands();
        // Records "<sid or dialog>:<parameter 1>" and answers parameter 2 (0 when none).
        dialog_command_table().add_command(2, "dc_t_note", [](cl_dialog_command& command) {
            std::string who = command.control->attributes.sid.empty() ? command.control->name : command.control->attributes.sid;
            recorded().push_back(who + ":" + command.get_string_parameter(1, ""));
            return command.get_int_parameter(2, 0);
        }, 0, "");
        get_skp_dll_app().main_window = win::host_window();
        global_variables().remove_all();
    }
    void TearDown() override {
        for (auto* open : std::vector<cl_dynamic_dialog*>(dialog_table().dialogs))
            if (open->m_hWnd) open->DestroyWindow();
        dialog_table().dialogs.clear();
        get_skp_dll_app().main_window = nullptr;
        running_event_dialog() = nullptr;
        current_dynamic_dialog() = nullptr;
        win::clear_scripted_user();
        bridge_test::TearDown();
    }

public:
    static std::unique_ptr<cl_dynamic_dialog> make_dialog(const std::string& name, CWnd* parent = nullptr) {
        auto dialog = std::make_unique<cl_dynamic_dialog>(parent, "tplan", name);
        dialog->title = "Test " + name;
        return dialog;
    }

    // An item of the type as the layout leaves it; label 1 left, 2 above.
    template <class T = cl_dialog_item>
    static T* add(cl_dynamic_dialog& dialog, int type, const std::string& sid, RECT rect, const std::string& caption = "",
                  int label_position = 0, cl_dialog_item* parent = nullptr) {
        auto owned = std::make_unique<T>(sid, type, parent ? parent : &dialog.root_item);
        T* item = owned.get();
        item->attributes.sid = sid;
        item->kind_row = &find_control_kind(type);
        item->window_style = item->kind_row->style;
        item->window_class_name = window_class_name_of(item->kind_row->class_code);
        item->has_control = item->kind_row->class_code != 0 ? 1 : 0;
        item->rect = rect;
        item->caption = caption;
        item->label_position = label_position;
        dialog.register_item(std::move(owned));
        dialog.include_rect(rect);
        return item;
    }

    // Opens the dialog modelessly with at least that extent; it frees itself when its window goes.
    static cl_dynamic_dialog* open(std::unique_ptr<cl_dynamic_dialog> dialog, RECT extent = {0, 0, 200, 120}) {
        dialog->root_item.attributes.modeless = 1;
        dialog->include_rect(extent);
        cl_dynamic_dialog* d = dialog.release();
        EXPECT_EQ(1, d->create_dialog_window());
        return d;
    }

    // Closes every open dialog, last opened first: a dialog opened under another one goes with its
    // owner's window.
    static void close_open_dialogs_last_first() {
        while (!dialog_table().dialogs.empty()) {
            cl_dynamic_dialog* last = dialog_table().dialogs.back();
            if (last->m_hWnd) last->DestroyWindow();
            if (!dialog_table().dialogs.empty() && dialog_table().dialogs.back() == last) dialog_table().dialogs.pop_back();
        }
    }

    // A list line of dc_t_note with its parameters.
    static void note(cl_dialog_item& item, dcl_list list, const std::string& what, int answer = 0) {
        auto line = std::make_unique<cl_dialog_command_line>("dc_t_note");
        line->add_parameter(what, 0);
        line->add_parameter(std::to_string(answer), 0);
        item.command_list(list).add_line(std::move(line));
    }

    static HWND control_of(cl_dynamic_dialog& dialog, const std::string& sid) {
        return win::find_window(win::window_with_sid(sid, dialog.m_hWnd));
    }
};

}  // namespace zln
