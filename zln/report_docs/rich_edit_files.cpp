// The rich-edit items of the report set-up dialogs and the page-size combo box.
#include "zln/report_docs/rich_edit_files.h"

#include <array>
#include <string_view>
#include <vector>

#include "platform/process/child_process.h"
#include "platform/process/command_line.h"
#include "platform/process/shell_open.h"
#include "zln/dialog_language/items/dcl_value.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/richedit_content.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/skp_ruby/application/skp_dll_app.h"

namespace zln {
namespace {

constexpr double rich_edit_files_mm_per_inch = 25.4;

struct rich_edit_files_named_size {
    std::string_view name;
    double width, height;  // inches
};

// The metric sizes are divided here so that the whole table is in inches, whatever units the
// dialog shows.
constexpr std::array rich_edit_files_named_sizes = {
    rich_edit_files_named_size{"Letter", 8.5, 11},
    rich_edit_files_named_size{"Legal", 8.5, 14},
    rich_edit_files_named_size{"Ledger", 11, 17},
    rich_edit_files_named_size{"A4", 210 / 25.4, 297 / 25.4},
    rich_edit_files_named_size{"A3", 297 / 25.4, 420 / 25.4},
    rich_edit_files_named_size{"A2", 420 / 25.4, 594 / 25.4},
};

// The four fixed entries of each unit's list, numbers 0 to 3.
constexpr std::array<std::string_view, 4> rich_edit_files_inch_entries = {"Letter", "Legal", "Ledger", "17x24"};
// The position of an entry is also its value in the combo box and in "izlreports_page_size", so
// reordering changes what a stored number selects.
constexpr std::array<std::string_view, 4> rich_edit_files_mm_entries = {"A4", "A3", "A2", "148x210"};

// Sizes that have a counterpart of their own in the other units' list.
struct rich_edit_files_translation {
    std::string_view from, to;
};
constexpr std::array rich_edit_files_to_inches = {
    rich_edit_files_translation{"A4", "Letter"},
    rich_edit_files_translation{"A3", "Ledger"},
    rich_edit_files_translation{"A2", "16.54x23.39"},
    rich_edit_files_translation{"216x356", "Legal"},
};
// A2 has two spellings in inches. 16.535x23.386 is what five significant digits give for 420 by
// 594 mm, and 16.54x23.39 is what the table above writes; both lead back to A2.
constexpr std::array rich_edit_files_to_mm = {
    rich_edit_files_translation{"Letter", "A4"},
    rich_edit_files_translation{"Legal", "216x356"},
    rich_edit_files_translation{"Ledger", "A3"},
    rich_edit_files_translation{"16.535x23.386", "A2"},
    rich_edit_files_translation{"16.54x23.39", "A2"},
};

// A flag other than 0 or 1 has no list, and rich_edit_files_is_entry then finds no entry.
const std::array<std::string_view, 4>* rich_edit_files_entries_of(int metric) {
    if (metric == 0) return &rich_edit_files_inch_entries;
    if (metric == 1) return &rich_edit_files_mm_entries;
    return nullptr;
}

bool rich_edit_files_is_entry(const std::array<std::string_view, 4>* entries, const std::string& size) {
    if (!entries) return false;
    for (std::string_view entry : *entries)
        if (entry == size) return true;
    return false;
}

// The result points into the table itself, so the table must outlive it; null means that no row
// starts from this size.
template <class Table>
const std::string_view* rich_edit_files_translate(const Table& table, const std::string& size) {
    for (const auto& row : table)
        if (row.from == size) return &row.to;
    return nullptr;
}

// The size in the units of the flag. A converted size is taken to be in the other units; one that is
// already a fixed entry of the current list stays, since the units did not really change for it.
std::string rich_edit_files_translated(int metric, const std::string& size, width_by_height inches,
                                       const std::string& mode) {
    if (metric != 0 && metric != 1) return size;
    // The tables are tried in every mode, so a plain refill in inches also turns "A4" into
    // "Letter".
    const std::string_view* named = metric == 0 ? rich_edit_files_translate(rich_edit_files_to_inches, size)
                                                : rich_edit_files_translate(rich_edit_files_to_mm, size);
    if (named) return std::string(*named);
    // A custom size is converted just on a change of units, as each further fill would scale it
    // again.
    if (mode != "change_page_units" || rich_edit_files_is_entry(rich_edit_files_entries_of(metric), size)) return size;
    // For a custom size the numbers are still in the old units, despite the parameter's name.
    // Going to inches, 148x210 becomes 5.8268x8.2677; going to millimetres, 17x24 becomes
    // 431.8x609.6.
    const double factor = metric == 0 ? 1 / rich_edit_files_mm_per_inch : rich_edit_files_mm_per_inch;
    return format("%0.05gx%0.05g", inches.width * factor, inches.height * factor);
}

void rich_edit_files_trace_size(int metric, const std::string& size) {
    ZLN_TRACE("fill_pdf_page_sizes", 0, 0);
    trace("metric: %d  tplan_page_size %s", metric, size);
}

// The method name serves the trace line alone, so that the log shows which caller missed the item.
// A null dialog is traced and answered like a missing item.
cl_dialog_item* rich_edit_files_item(cl_dynamic_dialog* dialog, const std::string& name, const char* method) {
    cl_dialog_item* item = dialog ? dialog->get_control(name) : nullptr;
    if (!item) {
        ZLN_TRACE(method, 2, 0);
        trace("Could not get dialog item: %s", name);
    }
    return item;
}

bool rich_edit_files_is_partner() { return global_variables().get_global_bool("btplan_is_qadro_5d", 0, 0); }

}  // namespace

// "8.5 X 11" gives 8.5 by 11. The numbers carry no units; the caller has to know them.
width_by_height read_width_by_height(const std::string& text) {
    const std::string lower = to_lower_ascii(text);
    const size_t x = lower.find('x');
    if (x == std::string::npos || x == 0) return {};
    return {atof_text(trim_blanks(lower.substr(0, x))), atof_text(trim_blanks(lower.substr(x + 1)))};
}

std::string save_rtf_file(cl_dynamic_dialog* dialog, const std::string& name) {
    auto& table = global_variables();
    std::string folder = table.get_global_String("szln_current_batch_folder", 0, 0);
    if (folder.empty()) {
        const std::string product = get_appdata_folder() + (rich_edit_files_is_partner() ? "/Qadro5D" : "/Tarnplan");
        // The parent folder is made before the folder inside it. A batch folder taken from the
        // global is used as it is and not made here.
        zln_mkdir(product);
        folder = product + "/PDF_Data";
        zln_mkdir(folder);
    }
    const std::string path = with_trailing_separator(folder) + name + ".rtf";
    // Without a dialog the call just works out the path, though the default folders are made all
    // the same.
    if (!dialog) return path;
    cl_dialog_item* item = rich_edit_files_item(dialog, name, "save_rtf_file");
    if (!item) return {};
    // An item of another class is passed over without a trace, and the path is still returned.
    if (auto* box = dynamic_cast<cl_richedit_box*>(item)) table.set_global_String(name, get_richedit_rtf(box->rich_edit, path), 0);
    return path;
}

int edit_rtf_file(const std::string& /*subcommand*/, cl_dynamic_dialog* dialog, const std::string& name) {
    // Saves the text as it stands before the edit, into the item's file and its global. The edited
    // text is loaded into the box alone, so it takes another save_rtf_file call to reach the
    // global.
    save_rtf_file(dialog, name);
    cl_dialog_item* item = rich_edit_files_item(dialog, name, "edit_rtf_file");
    if (!item) return -1;
    auto* box = dynamic_cast<cl_richedit_box*>(item);
    if (!box) return 1;
    // The editor works on this exchange file and not on the file that save_rtf_file wrote, and the
    // same path is read back at the end.
    const std::string work_file = rtf_exchange_path(name);
    get_richedit_rtf(box->rich_edit, work_file);

    const std::string editor = with_trailing_separator(get_installation_folder()) + "ZLN_Rtfedit";
    if (!does_file_exist(editor, "EXE file", false)) return -1;
    if (!platform::is_executable_file(editor)) {
        ZLN_TRACE("edit_rtf_file", 2, 0);
        trace("'%s' is not a program: %s", "EXE file", editor);
        return -1;
    }
    const std::string title = rich_edit_files_is_partner() ? "Qadro 5D - Edit Rich Text" : "Tarnplan - Edit Rich Text";
    // Each element is one argument, so a path or title with blanks stays whole. The joined command
    // line below is made for the trace.
    const std::vector<std::string> argv = {editor, "-d", "xxx not used yet?", "-c", "16777215", "-o", work_file,
                                           "-k", "Zelnor Systems", "-a", get_skp_dll_app().profile_name, "-t", title};
    {
        ZLN_TRACE("edit_rtf_file", 0, 0);
        trace("Starting the rich-text editor: %s", platform::join_command_line(argv));
    }
    platform::start_result started = platform::start_process(argv);
    if (started.child.is_started()) {
        // The wait must come before the file is loaded, or the box would take back the text from
        // before the edit.
        wait_for_process_end(started.child, 25, "ZLN_Rtfedit");
    } else {
        ZLN_TRACE("edit_rtf_file", 0, 0);
        trace("The rich-text editor did not start: %s", platform::start_error_text(started.error));
    }
    // This also runs when the editor did not start. The exchange file then holds what the box
    // wrote a moment ago, and the call still returns 1.
    box->rich_edit.load_rtf_file(work_file);
    return 1;
}

void fill_pdf_page_sizes(cl_dynamic_dialog* dialog, const std::string& mode) {
    auto& table = global_variables();
    const int metric = table.get_global_int("izlreports_page_is_metric", 0, 0);
    std::string size = table.get_global_String("tplan_page_size", 0, 0);

    // Holds inches for a named size, but for a custom size the numbers as written, in whatever
    // units they were entered.
    width_by_height inches;
    bool named = false;
    for (const auto& row : rich_edit_files_named_sizes)
        if (row.name == size) inches = {row.width, row.height}, named = true;
    if (!named && !size.empty()) inches = read_width_by_height(size);
    // A missing or unreadable size, or one with a zero side, falls back to Letter. In metric units
    // the translation below then makes it A4.
    if (size.empty() || inches.width == 0 || inches.height == 0) {
        size = "Letter";
        inches = {8.5, 11};
    }
    rich_edit_files_trace_size(metric, size);
    size = rich_edit_files_translated(metric, size, inches, mode);
    rich_edit_files_trace_size(metric, size);

    cl_dialog_item* combo = dialog ? dialog->get_control("page_combo") : nullptr;
    // Without the combo box neither global is written, so the translated size is dropped.
    if (!combo) return;
    if (combo->m_hWnd) combo->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    // Emptied first, so that a refill does not add the entries a second time.
    combo->clear_value_table();
    const auto& entries = metric != 0 ? rich_edit_files_mm_entries : rich_edit_files_inch_entries;
    for (int i = 0; i < 4; ++i) combo->add_value_table_entry(cl_dcl_value(std::string(entries[static_cast<size_t>(i)]), i));
    // 4 stands for a custom size until one of the fixed entries matches. With "A3" in metric units
    // the loop sets 1 and no fifth entry is added.
    int entry = 4;
    for (int i = 0; i < 4; ++i)
        if (entries[static_cast<size_t>(i)] == size) entry = i;
    if (entry == 4) combo->add_value_table_entry(cl_dcl_value(size, 4));

    table.set_global_int("izlreports_page_size", entry, 0);
    combo->update_combo_box();
    combo->select_combo_box_by_value(entry);
    update_disabled_controls(dialog);
    // The text the box shows after the selection is what gets stored; if it shows none, the
    // translated size is kept.
    const std::string shown = combo->get_text_from_combo_box();
    if (!shown.empty()) size = shown;
    table.set_global_String("tplan_page_size", size, 0);
    ZLN_TRACE("fill_pdf_page_sizes", 0, 0);
    trace("tplan_page_size: %s", size);
}

}  // namespace zln
