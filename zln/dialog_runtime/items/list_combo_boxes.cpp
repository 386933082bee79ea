// The value table of a dialog item and the list and combo boxes that show it: filling with the table's
// filter and order, selecting by value, text or the bound variable, reading the selection back and
// storing it. Each control entry carries as item data the table index it was made from.
#include <stdexcept>
#include <string>

#include "zln/dialog_language/items/dialog_item.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Keeps the value table as the source and the control as a view of it. refill_list_control copies
// the entries that pass the filter into the control, and selecting and reading go back from a
// control position through its item data to the table entry. The public list and combo methods
// first check the control kind and the window, then call shared helpers with a flag for the kind.
// Because the item data are plain indexes, a change that moves or removes table entries has to be
// followed by a refill before the selection is used again.
constexpr int combo_box_type = 4, list_box_type = 12;
// Stands in for the filter value when the item names no filter variable; flagged entries then stay
// hidden unless their own filter value is this number.
constexpr int no_filter = -9999;

// One list or combo control, through the messages of its kind.
class list_control {
public:
    list_control(HWND hwnd, bool combo) : hwnd_(hwnd), combo_(combo) {}

    int count() const { return send(combo_ ? CB_GETCOUNT : LB_GETCOUNT); }
    void reset() const { send(combo_ ? CB_RESETCONTENT : LB_RESETCONTENT); }
    // Returns the position the control chose, or a negative number on failure; in a sorting
    // control that position need not be the last one.
    int add(const std::string& text) const { return send(combo_ ? CB_ADDSTRING : LB_ADDSTRING, 0, text.c_str()); }
    // Unlike add, this never sorts: the text lands exactly at the given position.
    int insert(int at, const std::string& text) const {
        return send(combo_ ? CB_INSERTSTRING : LB_INSERTSTRING, static_cast<WPARAM>(at), text.c_str());
    }
    // Item data as the signed number it was stored as.
    long long data(int at) const {
        // send has already narrowed the result to int, so a stored index must fit in 32 bits.
        // Widening keeps the sign, so an error result of -1 stays -1 and does not turn into a
        // large positive index.
        return static_cast<long long>(static_cast<LONG_PTR>(send(combo_ ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(at))));
    }
    // Sends directly because the last parameter is a number here, while send passes a string
    // pointer in that place.
    void set_data(int at, long long value) const {
        ::SendMessage(hwnd_, combo_ ? CB_SETITEMDATA : LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(value));
    }
    int selection() const { return send(combo_ ? CB_GETCURSEL : LB_GETCURSEL); }
    void select(int at) const { send(combo_ ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(at)); }
    // Starting at -1 searches from the first entry. The match is a prefix match that ignores case,
    // so "ab" finds "Abc".
    int find_prefix(const std::string& text) const {
        return send(combo_ ? CB_FINDSTRING : LB_FINDSTRING, static_cast<WPARAM>(-1), text.c_str());
    }
    std::string text() const {
        int n = ::GetWindowTextLength(hwnd_);
        // One character more than the length leaves room for the terminating null. For a text of
        // five characters the buffer has six, GetWindowText returns 5, and the resize cuts the
        // null off again.
        std::string t(static_cast<size_t>(n < 0 ? 0 : n) + 1, '\0');
        t.resize(static_cast<size_t>(::GetWindowText(hwnd_, t.data(), static_cast<int>(t.size()))));
        return t;
    }
    void set_text(const std::string& text) const { ::SetWindowText(hwnd_, text.c_str()); }

private:
    // Without a text the last parameter is 0. SendMessage returns only after the message is
    // handled, so the string needs to live no longer than the call.
    int send(UINT message, WPARAM wparam = 0, const char* text = nullptr) const {
        return static_cast<int>(::SendMessage(hwnd_, message, wparam, reinterpret_cast<LPARAM>(text)));
    }
    HWND hwnd_;
    bool combo_;
};

// The class library's array access: a negative index is always an invalid argument.
void check_not_negative(long long table_index) {
    // A failed item data read ends here too, since both error codes, CB_ERR and LB_ERR, are -1.
    if (table_index < 0) throw std::invalid_argument("value table index out of range");
}

const char* list_method(bool combo, const char* list_name, const char* combo_name) { return combo ? combo_name : list_name; }

}  // namespace

// The value table.

void cl_dialog_item::clear_value_table() { value_table.clear(); }

std::string cl_dialog_item::get_value_table_text(int table_index) const {
    // An index outside the table gives an empty text, so the caller can't tell it from an entry
    // whose text is empty.
    if (table_index < 0 || table_index >= get_value_table_size()) return {};
    return value_table[static_cast<size_t>(table_index)].text;
}

// Replaces the whole table with one entry per line of the variable's text, each with the value 0.
// Without a variable name the table is left as it is; with one, an empty text leaves it empty.
void cl_dialog_item::fill_value_table_from_variable() {
    const std::string& source = attributes.list_box_values;
    if (source.empty()) return;
    clear_value_table();
    std::string text = global_variables().get_global_String(source, 0, 0);
    size_t start = 0;
    // "A\n\nB" gives three entries, the middle one empty. "A\nB\n" gives two, because after the
    // last break start equals the size and the loop ends.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        add_value_table_entry(cl_dcl_value(text.substr(start, end - start), 0));
        start = end + 1;
    }
}

// Shared by both kinds.

bool cl_dialog_item::is_list_control(bool combo, const char* method) const {
    // The callers test this before value_control(), so a wrong kind is traced while a missing
    // window makes them return silently.
    if (control_type == (combo ? combo_box_type : list_box_type)) return true;
    ZLN_TRACE(method, 4, 0);
    trace(combo ? "Control not a combo box: %s" : "Control not a list box: %s", attributes.sid);
    return false;
}

// Rebuilds the control from the table and leaves the table alone, except that an empty combo box
// table is first loaded from its variable. The reset drops the old entries together with their
// item data, so no old index survives.
void cl_dialog_item::refill_list_control(bool combo) {
    int filter = no_filter;
    if (!attributes.value_table_filter.empty())
        filter = global_variables().get_global_int(attributes.value_table_filter, 0, 0);
    list_control control(value_control(), combo);
    control.reset();
    if (combo && value_table.empty() && !attributes.list_box_values.empty()) fill_value_table_from_variable();
    int next = 0;
    for (int i = 0; i < get_value_table_size(); ++i) {
        const cl_dcl_value& entry = value_table[static_cast<size_t>(i)];
        // Entries with a zero flag are shown whatever the filter is. With filter 3, an entry
        // flagged for 3 is added and one flagged for 5 is skipped, yet the item data still count
        // table positions, so gaps in them are normal.
        if (entry.filter_flag != 0 && entry.filter_value != filter) continue;
        std::string text = translate_text(entry.text);
        // With nosort a separate counter gives the position, since i also counts the filtered
        // entries. Otherwise the control places the text, and the returned position is the one
        // that must get the item data. Later insertions may move the entry, but its item data move
        // with it.
        int at = attributes.nosort ? control.insert(next++, text) : control.add(text);
        if (at >= 0) control.set_data(at, i);
    }
}

// Selects the first entry in control order whose table value matches and clears the selection if
// there is none. An empty control is filled first, so this can be called before any explicit
// update.
void cl_dialog_item::select_by_value(bool combo, int value) {
    list_control control(value_control(), combo);
    if (control.count() == 0) refill_list_control(combo);
    // Walks control positions, not table indexes, because sorting and filtering make them differ.
    // If the table holds Pear with 5 and Apple with 7, a sorting control shows Apple at 0 with
    // item data 1, so value 5 selects position 1.
    for (int at = 0, n = control.count(); at < n; ++at) {
        long long table_index = control.data(at);
        check_not_negative(table_index);
        // An index past the table's end is skipped in a combo box but throws in a list box.
        if (table_index >= get_value_table_size()) {
            if (combo) continue;
            throw std::invalid_argument("value table index out of range");
        }
        if (value_table[static_cast<size_t>(table_index)].value == value) return control.select(at);
    }
    control.select(-1);
}

// Compares with the table's own text, not with the translated text on display, and needs an exact
// match. Only an empty combo box is refilled first.
void cl_dialog_item::select_by_text(bool combo, const std::string& text) {
    list_control control(value_control(), combo);
    if (combo && control.count() == 0) refill_list_control(combo);
    for (int at = 0, n = control.count(); at < n; ++at) {
        long long table_index = control.data(at);
        check_not_negative(table_index);
        if (table_index >= get_value_table_size()) continue;
        if (value_table[static_cast<size_t>(table_index)].text == text) return control.select(at);
    }
    ZLN_TRACE(list_method(combo, "cl_dialog_item::select_list_box_by_text", "cl_dialog_item::select_combo_box_by_text"), 0, 0);
    trace("SetWindowText: %s", text);
    // A typed text matches no entry: none stays selected, so reading the box gives the text back.
    if (combo) control.select(-1);
    // Has to come after the selection is cleared, because clearing it also empties a combo box's
    // edit field.
    control.set_text(text);
}

// Returns -1 when nothing is selected or the index lies outside the table, so an entry whose value
// is -1 looks the same to the caller.
int cl_dialog_item::selected_value(bool combo) {
    list_control control(value_control(), combo);
    int at = control.selection();
    if (at < 0) return -1;
    long long table_index = control.data(at);
    if (table_index < 0 || table_index >= get_value_table_size()) return -1;
    return value_table[static_cast<size_t>(table_index)].value;
}

// A selected entry gives the untranslated table text, the same text that select_by_text looks for.
// Without a selection the window text is returned, which is how a typed text is read back.
std::string cl_dialog_item::selected_text(bool combo) {
    list_control control(value_control(), combo);
    int at = control.selection();
    if (at < 0) {
        std::string text = control.text();
        ZLN_TRACE(list_method(combo, "cl_dialog_item::get_text_from_list_box", "cl_dialog_item::get_text_from_combo_box"), 0, 0);
        trace("GetWindowText: %s", text);
        return text;
    }
    long long table_index = control.data(at);
    // Reading treats a bad index as an empty text, where the selecting functions throw on a
    // negative one.
    if (table_index < 0 || table_index >= get_value_table_size()) return {};
    return value_table[static_cast<size_t>(table_index)].text;
}

// List boxes.

void cl_dialog_item::update_list_box() {
    if (!is_list_control(false, "cl_dialog_item::update_list_box") || !value_control()) return;
    refill_list_control(false);
}

void cl_dialog_item::clear_list_box() {
    if (!is_list_control(false, "cl_dialog_item::clear_list_box") || !value_control()) return;
    // Control and table are emptied together; entries left in the control would point into a table
    // that no longer has them.
    list_control(value_control(), false).reset();
    clear_value_table();
}

// Adds to the table first, since the new table index becomes the item data. The text is shown as
// given, without the filter and translation a refill applies. The result is the table index, not
// the control position.
int cl_dialog_item::add_list_box_item(const std::string& text, int number) {
    if (!is_list_control(false, "cl_dialog_item::add_list_box_item") || !value_control()) return -1;
    int table_index = add_value_table_entry(cl_dcl_value(text, number));
    list_control control(value_control(), false);
    // Every reader takes the item data for a table index; the number is the entry's value.
    int at = control.add(text);
    if (at >= 0) control.set_data(at, table_index);
    return table_index;
}

// Selects the match as well as finding it, and returns its control position, which differs from
// the table index when the control is sorted or filtered.
int cl_dialog_item::find_list_box_string(const std::string& text) {
    if (!is_list_control(false, "cl_dialog_item::find_list_box_string") || !value_control()) return -1;
    list_control control(value_control(), false);
    int at = control.find_prefix(text);
    if (at < 0) return -1;
    control.select(at);
    return at;
}

void cl_dialog_item::select_list_box_by_value(int value) {
    if (!is_list_control(false, "cl_dialog_item::select_list_box_by_value") || !value_control()) return;
    select_by_value(false, value);
}

void cl_dialog_item::select_list_box_by_text(const std::string& text) {
    if (!is_list_control(false, "cl_dialog_item::select_list_box_by_text") || !value_control()) return;
    select_by_text(false, text);
}

void cl_dialog_item::select_list_box_from_variable() {
    if (!is_list_control(false, "cl_dialog_item::select_list_box_from_variable") || !value_control()) return;
    std::string name = attributes.get_variable_name();
    if (name.empty()) return;
    int value = global_variables().get_global_int(name, attributes.global.empty() ? 1 : 0,
                                                  attributes.get_variable_save_type());
    select_by_value(false, value);
}

int cl_dialog_item::get_value_from_list_box() {
    if (!is_list_control(false, "cl_dialog_item::get_value_from_list_box") || !value_control()) return -1;
    return selected_value(false);
}

std::string cl_dialog_item::get_text_from_list_box() {
    if (!is_list_control(false, "cl_dialog_item::get_text_from_list_box") || !value_control()) return {};
    return selected_text(false);
}

void cl_dialog_item::set_variable_from_list_box() {
    if (!is_list_control(false, "cl_dialog_item::set_variable_from_list_box") || !value_control()) return;
    std::string name = attributes.get_variable_name();
    if (name.empty()) return;
    // With nothing selected, -1 is what gets stored.
    global_variables().set_global_int(name, selected_value(false), attributes.get_variable_save_type());
}

// Combo boxes.

void cl_dialog_item::update_combo_box() {
    if (!is_list_control(true, "cl_dialog_item::update_combo_box") || !value_control()) return;
    refill_list_control(true);
}

void cl_dialog_item::select_combo_box_by_value(int value) {
    if (!is_list_control(true, "cl_dialog_item::select_combo_box_by_value") || !value_control()) return;
    select_by_value(true, value);
}

void cl_dialog_item::select_combo_box_by_text(const std::string& text) {
    if (!is_list_control(true, "cl_dialog_item::select_combo_box_by_text") || !value_control()) return;
    select_by_text(true, text);
}

void cl_dialog_item::select_combo_box_from_variable() {
    if (!is_list_control(true, "cl_dialog_item::select_combo_box_from_variable") || !value_control()) return;
    const cl_dcl_data& a = attributes;
    // Only these four bind a combo box's selection, in this order.
    std::string name;
    int report = 0;
    // The first name that is not empty wins: with both profile and global set, only profile is
    // read.
    if (!a.profile.empty()) name = a.profile, report = 1;
    else if (!a.database_global.empty()) name = a.database_global, report = 1;
    else if (!a.global.empty()) name = a.global;
    else if (!a.option_global.empty()) name = a.option_global;
    if (name.empty()) return;
    int save_type = a.get_variable_save_type();
    int value = 0;
    if (global_type_letter(name) == 's') {
        std::string text = global_variables().get_global_String(name, report, save_type);
        // An empty text falls through to the selection by value with 0. In a combo box filled from
        // its list variable every entry has the value 0, so the first one is selected.
        if (!text.empty()) return select_by_text(true, text);
    } else {
        value = global_variables().get_global_int(name, report, save_type);
    }
    select_by_value(true, value);
}

int cl_dialog_item::get_value_from_combo_box() {
    if (!is_list_control(true, "cl_dialog_item::get_value_from_combo_box") || !value_control()) return -1;
    return selected_value(true);
}

std::string cl_dialog_item::get_text_from_combo_box() {
    if (!is_list_control(true, "cl_dialog_item::get_text_from_combo_box") || !value_control()) return {};
    return selected_text(true);
}

void cl_dialog_item::set_variable_from_combo_box() {
    if (!is_list_control(true, "cl_dialog_item::set_variable_from_combo_box") || !value_control()) return;
    std::string name = attributes.get_variable_name();
    if (name.empty()) return;
    int save_type = attributes.get_variable_save_type();
    // When a typed text has left nothing selected, a variable of type 's' gets that text, while
    // any other gets -1.
    if (global_type_letter(name) == 's')
        global_variables().set_global_String(name, selected_text(true), save_type);
    else
        global_variables().set_global_int(name, selected_value(true), save_type);
}

}  // namespace zln
