// Include resolution, the title, the preparation of every item for its window and the dialog's extent.
#include "zln/dialog_language/layout/dialog_preparation.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "zln/dialog_language/parsing/dcl_load_state.h"
#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/items/dialog_item_tree.h"
#include "zln/dialog_language/layout/dialog_layout.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/system/application_hooks.h"

namespace zln {
namespace {

// Turns a parsed item tree into one ready for window creation. prepare_dialog first expands the
// includes, so that the later passes see the final tree, then runs the size and position passes of
// the layout. A walk with prepare_item follows, which settles caption, rectangle, style and radio
// group, and a last walk gives class names to the items that get a window. The radio grouping is
// state kept in the dialog between items, so it depends on the walk visiting them in tree order.
constexpr int include_type = 11;
constexpr DWORD group_style = 0x20000;  // WS_GROUP

// Visits a parent before its children and siblings in list order. The radio grouping relies on
// this: a container asks for a new group before the radios inside it are reached.
void for_each_item(cl_dialog_item& item, const std::function<void(cl_dialog_item&)>& visit) {
    visit(item);
    for (cl_dialog_item* child = item.first_child; child; child = child->next_sibling) for_each_item(*child, visit);
}

// With duplicate names the first entry wins; null when there is none.
const cl_dialog_include* find_named_control(const cl_dynamic_dialog& dialog, const std::string& name) {
    for (const auto& include : dialog.includes)
        if (include.name == name) return &include;
    return nullptr;
}

// Puts a new item of the class its control type needs in the old item's place: same parent, siblings,
// children, index and control id; it takes over the old item's own value table and command lists.
cl_dialog_item* replace_with_class_of_type(cl_dcl_load_state& load, cl_dynamic_dialog& dialog, cl_dialog_item& old) {
    auto& items = dialog.items;
    // Only an item that the dialog's list owns at its own index can be swapped. Any other is
    // returned unchanged, so callers must go on with the returned pointer in either case.
    if (old.index < 0 || old.index >= static_cast<int>(items.size()) || items[old.index].get() != &old) return &old;
    std::unique_ptr<cl_dialog_item> made = make_dialog_item(old.name, old.control_type, nullptr, &load);
    cl_dialog_item* item = made.get();
    item->parent = old.parent;
    item->next_sibling = old.next_sibling;
    item->first_child = old.first_child;
    item->last_child = old.last_child;
    for (cl_dialog_item* child = item->first_child; child; child = child->next_sibling) child->parent = item;
    if (cl_dialog_item* parent = old.parent) {
        if (parent->first_child == &old) {
            parent->first_child = item;
        } else {
            // Siblings are linked forwards only, so the one before is found by walking from the
            // first child; the old item must be in its parent's list.
            cl_dialog_item* before = parent->first_child;
            while (before->next_sibling != &old) before = before->next_sibling;
            before->next_sibling = item;
        }
        if (parent->last_child == &old) parent->last_child = item;
    }
    item->index = old.index;
    item->control_id = old.control_id;
    item->value_table = std::move(old.value_table);
    for (size_t list = 0; list < item->command_lists.size(); ++list)
        item->command_lists[list].lines = std::move(old.command_lists[list].lines);
    // The open-item stack and the load's current pointers may still refer to the old item, so they
    // are redirected before it is destroyed.
    for (cl_dialog_item*& open : dialog.item_stack)
        if (open == &old) open = item;
    if (load.current_item == &old) load.current_item = item;
    if (load.current_control == &old) load.current_control = item;
    // This assignment destroys the old item; the reference passed in is dangling from here on.
    items[old.index] = std::move(made);
    return item;
}

class include_resolver {
public:
    include_resolver(cl_dcl_load_state& load, cl_dynamic_dialog& dialog) : load_(load), dialog_(dialog) {}

    // The item in the tree afterwards: an include whose type changed is a new item of its type's class.
    cl_dialog_item* resolve(cl_dialog_item& item) {
        cl_dialog_item* resolved = item.control_type == include_type ? expand(item) : &item;
        // The step uses the item resolve returns, because the child itself may have been replaced
        // and freed. Children just copied by expand are walked as well, which expands includes
        // nested in a named control.
        for (cl_dialog_item* child = resolved->first_child; child; child = resolve(*child)->next_sibling) {
        }
        return resolved;
    }

private:
    cl_dialog_item* expand(cl_dialog_item& include) {
        // A named control that includes itself, directly or through others, would be expanded forever.
        for (cl_dialog_item* outer = include.parent; outer; outer = outer->parent) {
            // If "a" holds an include of "b" and "b" one of "a", the inner "a" climbs to the item
            // expanded from "a", is reported and stays an include.
            auto found = expanded_from_.find(outer);
            if (found != expanded_from_.end() && found->second == include.name) {
                load_.dlg_error("Control includes itself: " + include.name);
                return &include;
            }
        }
        cl_dialog_item* item = &include;
        const cl_dialog_include* named = find_named_control(dialog_, include.name);
        if (named) {
            const cl_dialog_item& source = *named->item;
            include.control_type = source.control_type;
            // After the replacement the include parameter may be gone; the code below uses item
            // only.
            if (source.control_type != include_type) item = replace_with_class_of_type(load_, dialog_, include);
            item->attributes = source.attributes;
            item->has_control = source.has_control;
            item->window_style = source.window_style;
            item->caption = source.caption;
            item->window_class_name = source.window_class_name;
            expanded_from_[item] = item->name;
            for (cl_dialog_item* child = source.first_child; child; child = child->next_sibling) copy(*child, *item);
        }
        // The type is still an include when no control of that name exists, or when the named
        // control is itself an include.
        if (item->control_type == include_type) load_.dlg_error("Control to include not found: " + item->name);
        return item;
    }

    void copy(const cl_dialog_item& source, cl_dialog_item& parent) {
        // Counted while expanding: named controls that include one another ten times each multiply.
        load_.check_item_count(dialog_.items.size());
        cl_dialog_item* made =
            dialog_.register_item(make_dialog_item(source.name, source.control_type, &parent, &load_));
        made->attributes = source.attributes;
        for (cl_dialog_item* child = source.first_child; child; child = child->next_sibling) copy(*child, *made);
    }

    cl_dcl_load_state& load_;
    cl_dynamic_dialog& dialog_;
    std::map<const cl_dialog_item*, std::string> expanded_from_;
};

// Clears both bits first, because 1 and 2 are alternatives: a style ending in 1 that is given 2
// must end in 2, not 3.
void set_low_bits(DWORD& style, DWORD bits) { style = (style & ~DWORD{3}) | bits; }

// Turns the two characters \n into one real line break and marks the item multi-line. prepare_text
// calls it first because it tests multi_line at its end.
void replace_line_breaks(cl_dialog_item& item) {
    bool had_break = false;
    for (size_t at = item.caption.find("\\n"); at != std::string::npos; at = item.caption.find("\\n", at + 1)) {
        item.caption.replace(at, 2, "\n");
        had_break = true;
    }
    if (had_break) item.attributes.multi_line = 1;
}

void prepare_text(cl_dialog_item& item, DWORD& style) {
    replace_line_breaks(item);
    const cl_dcl_data& a = item.attributes;
    // An empty text_just leaves the choice to align. Otherwise its second character decides: l
    // keeps the bits of the kind's style, r gives 2, and anything else, a single character
    // included, gives 1.
    if (a.text_just.empty()) {
        set_low_bits(style, 0);
        if (a.align.starts_with("c")) style |= 1;
        if (a.align.starts_with("r")) style |= 2;
    } else if (a.text_just.size() < 2 || a.text_just[1] != 'l') {
        set_low_bits(style, a.text_just.size() >= 2 && a.text_just[1] == 'r' ? 2 : 1);
    }
    if (!a.multi_line) style |= 0x200;
}

// Chains the radios of a group: for A, B and C in one group, first_radio is A on all three, and
// next_radio leads from A to B to C. The radio that meets a pending start_new_group also carries
// the group style.
void join_radio_group(cl_dynamic_dialog& dialog, cl_dialog_item& item, DWORD& style) {
    if (dialog.start_new_group) {
        style |= group_style;
        dialog.group_started = 0;
        dialog.start_new_group = 0;
    }
    if (!dialog.group_started) {
        dialog.group_started = 1;
        dialog.group_first_radio = &item;
        dialog.group_last_radio = nullptr;
    }
    item.first_radio = dialog.group_first_radio;
    if (dialog.group_last_radio) dialog.group_last_radio->next_radio = &item;
    dialog.group_last_radio = &item;
}

void prepare_item(cl_dcl_load_state& load, cl_dynamic_dialog& dialog, cl_dialog_item& item) {
    cl_dcl_data& a = item.attributes;
    if (a.skip_if_not_debug) a.label += "(*)";
    item.caption = a.label;
    // The caption was copied before this and keeps its ampersand, while the label loses the first
    // one: "Sa&ve" becomes "Save".
    if (size_t amp = a.label.find('&'); amp != std::string::npos) a.label.erase(amp, 1);
    item.rect = {item.x, item.y, item.x + item.w, item.y + item.h};

    const dialog_control_kind& row = find_control_kind(item.control_type);
    DWORD style = row.style;
    if (a.owner_draw) style |= 0x0B;
    bool creates = true;
    int type = item.control_type;
    switch (type) {
        case 0: case 5: case 17: case 37: case 16: case 27:
            creates = false;
            break;
        case 3:
            creates = false;
            if (a.group_alignment.empty()) a.group_alignment = "left";
            break;
        case 7:
            if (a.group_alignment.empty()) a.group_alignment = "left";
            break;
        case 15:
            a.retire = 1;
            break;
        case 14:
            join_radio_group(dialog, item, style);
            break;
        case 6:
            if (a.multi_line) style = a.nowrap ? style | 0x301084 : (style & ~DWORD{0x80}) | 0x201004;
            break;
        case 4: {
            if (a.edit == 1) set_low_bits(style, 2);
            int entries = item.get_value_table_size();
            // The rectangle covers the opened list: a combo_height of 5 gives 58, otherwise 10
            // entries give 98, and with neither it is 50. This taller rectangle also counts in the
            // dialog's extent.
            double height = a.combo_height > 0 ? a.combo_height * 8 + 18 : entries > 0 ? entries * 8 + 18 : 50;
            item.rect.bottom = item.rect.top + static_cast<int>(height);
            break;
        }
        case 18:
            prepare_text(item, style);
            break;
        case 13:
            if (a.text_just.empty()) {
                set_low_bits(style, 0);
                if (a.align.starts_with("l")) style |= 0x100;
            }
            break;
        default:
            break;
    }
    if ((type == 3 || type == 7 || type == 8 || type == 16 || type == 27) && !a.nogroup) dialog.start_new_group = 1;
    if (type == include_type || type > 39)
        load.dlg_error("UNKNOWN CONTROL: " + item.name + " " + item.get_debug_text());
    // The first control with a window after a run of radios takes the group style, which ends the
    // radios' group for Windows. Items without a window or with nogroup leave the group open.
    if (creates && dialog.group_started && type != 14 && !a.nogroup) {
        dialog.group_started = 0;
        style |= group_style;
    }
    item.window_style = style;
    item.has_control = creates ? 1 : 0;
    item.kind_row = &row;
}

// Needs has_control and kind_row from prepare_item, so it runs as a second walk. A skipped item
// ends the descent, so nothing below it gets a class or widens the extent.
void give_window_classes(cl_dynamic_dialog& dialog, cl_dialog_item& item) {
    if (item.bskip) return;
    if (item.kind_row && item.has_control) {
        dialog.include_rect(item.rect);
        item.window_class_name = dialog.get_window_class_name(&item, item.kind_row->class_code);
    }
    for (cl_dialog_item* child = item.first_child; child; child = child->next_sibling) give_window_classes(dialog, *child);
}

}  // namespace

bool prepare_dialog(cl_dcl_load_state& load, cl_dynamic_dialog& dialog, const text_width_function& text_width) {
    try {
        include_resolver(load, dialog).resolve(dialog.root_item);
    } catch (const dcl_too_many_items&) {
        return false;  // listed already; a dialog cut short is not shown
    }

    // Read before prepare_item changes the label. "Options" becomes "Options  %VER%" before the
    // macros are expanded; a label that already holds a percent sign gets nothing added.
    std::string title = dialog.root_item.attributes.label;
    if (title.find('%') == std::string::npos) title += "  %VER%";
    title = translate_text(current_application().expand_application_macros(title));
    // Sizes come before the preparation: the size pass's combo_height decides the drop-down's height.
    compute_item_size(dialog.root_item, text_width);
    place_item(dialog.root_item, make_origin(0, 0));
    dialog.set_dialog_title(title);
    // This start state makes the dialog's first radio open a group even without a container around
    // it.
    dialog.group_started = 0;
    dialog.start_new_group = 1;

    for_each_item(dialog.root_item, [&](cl_dialog_item& item) { prepare_item(load, dialog, item); });
    give_window_classes(dialog, dialog.root_item);
    return true;
}

int process_dialog(cl_dcl_load_state& load, cl_dynamic_dialog& dialog) {
    if (!prepare_dialog(load, dialog)) return -1;
    return dialog.create_dialog_window();
}

}  // namespace zln
