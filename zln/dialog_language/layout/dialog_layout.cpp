// Skip conditions, the size pass and the position pass over a dialog's item tree.
#include "zln/dialog_language/layout/dialog_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/text.h"
#include "platform/gfx/window_painting.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Dialog templates hold 16-bit sizes and positions; sizes written in a file can be far larger.
constexpr long long largest_size = 32767;

// Lays out an item tree in dialog units in two passes. compute_item_size works from the leaves up:
// it settles margins and skipping, measures controls, and fits each container around its children.
// place_item then works from the top down and turns the finished sizes into positions, so it must
// run second. Both passes, and main_axis_need between them, take the gap between neighbours as the
// larger of the two margins, not their sum, and have to agree on that. Sums are made in long long
// and clamped before they are stored.
int clamp_size(long long units) { return static_cast<int>(std::clamp(units, 0LL, largest_size)); }
int clamp_position(long long units) { return static_cast<int>(std::clamp(units, -largest_size - 1, largest_size)); }
// Attribute values in their own units (lines, quarter characters) to dialog units, without overflow.
long long to_units(double value) {
    // Written as a negation so that NaN gives 0 too, along with zero and negative values.
    if (!(value > 0)) return 0;
    // The limit is tested before the cast, because converting a double that does not fit the
    // integer type is undefined. Fractions are cut: 46.9 gives 46.
    return value >= static_cast<double>(largest_size) ? largest_size : static_cast<long long>(value);
}

bool global_is_set(const std::string& name) { return get_global_int_value(name, 1, 0) != 0; }

// The debug flag is looked at first, then the skip_if_not names, then the skip_if names, each
// group only if nothing before it skipped the item. The include names come last and can only
// cancel a skip, never cause one.
bool is_skipped(const cl_dcl_data& a) {
    bool skipped = a.skip_if_not_debug != 0;
    if (!skipped) {
        for (const std::string* name : {&a.skip_if_not_global, &a.skip_if_not_global2, &a.skip_if_not_global3,
                                        &a.skip_if_not_global4, &a.skip_if_not_global5}) {
            // The first name that is not empty decides for the group; the names after it are not
            // read.
            if (name->empty()) continue;
            skipped = !global_is_set(*name);
            break;
        }
    }
    if (!skipped) {
        for (const std::string* name : {&a.skip_if_global, &a.skip_if_global2, &a.skip_if_global3,
                                        &a.skip_if_global4, &a.skip_if_global5}) {
            if (name->empty()) continue;
            skipped = global_is_set(*name);
            break;
        }
    }
    // This also cancels a skip that came from the debug flag.
    if (skipped && !a.include_if_global.empty() && global_is_set(a.include_if_global)) skipped = false;
    if (skipped && !a.include_if_not_global.empty() && !global_is_set(a.include_if_not_global)) skipped = false;
    return skipped;
}

void take_margins(cl_dialog_item& item) {
    const cl_dcl_data& a = item.attributes;
    int imargx = clamp_position(a.imargx), imargy = clamp_position(a.imargy);
    int margx = clamp_position(a.margx), margy = clamp_position(a.margy);
    // The extras widen only the inner margins, so the room they reserve lies inside the item,
    // above and below its content.
    item.inner = {imargx, imargy + item.extra_top, imargx, imargy + item.extra_bottom};
    item.outer = {margx, margy, margx, margy};
}

int count_line_breaks(const std::string& text) {
    int count = 0;
    // The break is the two characters backslash and n as written in the description, not a
    // newline, hence the step of 2.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2)) ++count;
    return count;
}

void set_if_zero(double& value, double default_value) {
    // Zero stands for "not given", so a description cannot ask for a size of exactly 0 where a
    // default exists.
    if (value == 0) value = default_value;
}

void size_as_list(cl_dialog_item& item) {
    cl_dcl_data& a = item.attributes;
    // A table size of 4 gives a height of 5.5 lines, and a label raises it to 6.6, which
    // size_control turns into 53 units. The label's share is added to a height given in the
    // description as well.
    set_if_zero(a.height, item.get_value_table_size() + 1.5);
    if (!a.label.empty()) {
        a.height += 1.1;
        item.label_position = 2;
    }
}

// Fills the attributes a control type needs that the description left unset.
void apply_size_defaults(cl_dialog_item& item) {
    cl_dcl_data& a = item.attributes;
    bool labelled = !a.label.empty();
    auto limits = [&a] {
        // Limits still at these extreme values count as not given, so the range becomes 0 to 100.
        if (a.min_value == -99999999.0) a.min_value = 0;
        if (a.max_value == 99999999.0) a.max_value = 100;
        if (a.tics == 0) a.tics = 10;
    };
    switch (item.control_type) {
    case 6: case 19: case 36: case 39:
        // nosizey keeps size_children from stretching the control to the height of its row;
        // nosizex does the same for the width of a column.
        a.nosizey = 1;
        if (labelled) item.label_position = 1;
        set_if_zero(a.height, 1.6);
        set_if_zero(a.characters, 8);
        break;
    case 29:
        a.nosizey = 1;
        if (labelled) item.label_position = 1;
        set_if_zero(a.height, 1.6);
        set_if_zero(a.characters, 4);
        set_if_zero(a.slider_bar_width, 10);
        limits();
        // One character assigned as a character: GCC 12 misreads a one-letter literal's copy as overlapping.
        if (a.slider_bar_split_pos == 0 && a.format != "R") a.format.assign(1, 'I');
        break;
    case 34:
        if (labelled) item.label_position = 1;
        set_if_zero(a.height, 2);
        set_if_zero(a.characters, 20);
        limits();
        break;
    case 31: case 32:
        set_if_zero(a.height, 1.8);
        break;
    case 2: case 23:
        set_if_zero(a.height, 1.8);
        set_if_zero(a.characters, 8);
        break;
    case 4:
        set_if_zero(a.combo_height, 4);
        set_if_zero(a.characters, 8);
        set_if_zero(a.height, 1.5);
        if (labelled) {
            a.height += 1.2;
            item.label_position = 2;
        }
        break;
    case 13: case 15: case 33:
        a.nosizex = a.nosizey = 1;
        set_if_zero(a.height, 1.7);
        break;
    case 10:
        a.nosizex = a.nosizey = 1;
        set_if_zero(a.width, 4);
        // The width must have its default first, since the height is taken from it: 4 wide gives 2
        // high.
        set_if_zero(a.height, a.width * 0.5);
        break;
    case 28: case 38:
        set_if_zero(a.width, item.control_type == 28 ? 4 : 3);
        set_if_zero(a.height, item.control_type == 28 ? a.width * 0.5 : 2);
        a.margx = a.margy = 0;
        a.nosizex = a.nosizey = 1;
        break;
    case 18:
        if (a.height == 0) {
            // A label with two breaks gets 1.1 + 2.3 = 3.4 lines. The font factor is relative to
            // 14, so a font size of 28 doubles that to 6.8.
            a.height = 1.1 + 1.15 * count_line_breaks(a.label);
            if (a.font_size > 0) a.height *= a.font_size / 14.0;
        }
        break;
    case 1: case 9: case 14:
        set_if_zero(a.height, 1.1);
        break;
    case 25:
        set_if_zero(a.height, 8);
        set_if_zero(a.width, 24);
        break;
    case 20: case 21:
        if (labelled) item.label_position = 2;
        set_if_zero(a.height, 8);
        set_if_zero(a.width, 24);
        break;
    case 35:
        set_if_zero(a.control_pane_width, a.width / 6);
        size_as_list(item);
        break;
    case 12: case 22: case 24: case 26: case 30:
        size_as_list(item);
        break;
    default:
        break;
    }
}

void size_control(cl_dialog_item& item, const text_width_function& text_width) {
    // Must come before anything is read from the attributes, as it fills in the heights,
    // characters and slider widths used below.
    apply_size_defaults(item);
    const cl_dcl_data& a = item.attributes;
    auto [label_width, label_height] = get_label_size(item, text_width);
    long long cw = static_cast<long long>(label_width) + 8;
    long long ch = label_height;
    if (a.width > 0) {
        // A given width replaces everything derived from label, characters and sliders; one unit
        // of it is 4 dialog units.
        cw = to_units(a.width * 4);
    } else {
        // The characters are added to the label's room: a label 30 wide makes cw 38, and 8
        // characters make it 8 * 4 + 8 + 38 = 78.
        if (a.characters > 0) cw = to_units(a.characters * 4 + 8 + static_cast<double>(cw));
        if (item.control_type == 1 || item.control_type == 14) cw += 8;
        if (item.control_type == 19 || item.control_type == 29) {
            // The slider parts add up on top: from a cw of 32, one slider gives 41, and a bar
            // width of 10 adds 42 more for 83.
            cw += static_cast<long long>(a.sliders) * 7 + 2;
            if (a.slider_bar_width > 0) cw = to_units(a.slider_bar_width * 4 + 2 + static_cast<double>(cw));
        }
    }
    // Lines of 8 units, rounded to the nearest with an exact half going down: 1.6 lines are 12.8
    // and become 13, while 8.5 becomes 8.
    if (a.height > 0) ch = to_units(std::floor(a.height * 8 + 0.49999));
    item.cw = clamp_size(cw);
    item.ch = clamp_size(ch);
    // cw and ch stay the size of the bare control; w and h add the inner margins and are what the
    // parent reckons with.
    item.w = clamp_size(static_cast<long long>(item.inner.left) + item.cw + item.inner.right);
    item.h = clamp_size(static_cast<long long>(item.inner.top) + item.ch + item.inner.bottom);
}

long long larger(long long a, long long b) { return std::max(a, b); }

// The first loop sizes the children and finds the extent across the main axis, the tallest child
// of a row or the widest of a column. Only with that known can the second loop stretch children to
// it while it adds up their lengths along the main axis. The item must have at least one child.
void size_children(cl_dialog_item& item, const text_width_function& text_width) {
    const bool row = item.row_flag != 0;
    long long w = item.w, h = item.h;
    for (cl_dialog_item* child = item.first_child; child; child = child->next_sibling) {
        // The child's outer margins are set in this call, so it has to come before they are read.
        compute_item_size(*child, text_width);
        long long l = larger(item.inner.left, child->outer.left), r = larger(item.inner.right, child->outer.right);
        long long t = larger(item.inner.top, child->outer.top), b = larger(item.inner.bottom, child->outer.bottom);
        if (row) h = larger(h, t + b + child->h);
        else w = larger(w, child->w + l + r);
    }
    w = clamp_size(w);
    h = clamp_size(h);
    // The first child is measured against the container's own inner margin, each later one against
    // the outer margin of the child before it. In a row with inner margins 4, outer margins 2 and
    // children 40 and 50 wide, the width grows by 4 + 40 + 2 + 50 + 4 = 100.
    long long prev_right = item.inner.left, prev_bottom = item.inner.top;
    const cl_dialog_item* last = nullptr;
    for (cl_dialog_item* child = item.first_child; child; child = child->next_sibling) {
        long long l = larger(child->outer.left, prev_right), t = larger(child->outer.top, prev_bottom);
        long long r = larger(child->outer.right, item.inner.right), b = larger(child->outer.bottom, item.inner.bottom);
        if (row) {
            // In a row 30 high with margins of 3, a child 14 high is stretched to 24. Its own
            // children have been sized already and keep their sizes; place_item shares out the
            // extra room inside it.
            if (t + b + child->h < h && !child->attributes.nosizey) child->h = clamp_size(h - t - b);
            w += child->w + l;
            prev_right = child->outer.right;
        } else {
            // Twice l covers both sides because take_margins gives equal left and right margins
            // and prev_right does not change in a column.
            if (child->w + l + r < w && !child->attributes.nosizex) child->w = clamp_size(w - 2 * l);
            h += t + child->h;
            prev_bottom = child->outer.bottom;
        }
        last = child;
    }
    // last cannot be null here, as compute_item_size calls this only for an item with children.
    if (row) w += larger(item.inner.right, last->outer.right);
    else h += larger(item.inner.bottom, last->outer.bottom);
    item.w = clamp_size(w);
    item.h = clamp_size(h);
}

// Room the children need along the main axis, margins between them included.
long long main_axis_need(const cl_dialog_item& item) {
    const bool row = item.row_flag != 0;
    long long need = 0;
    long long previous = row ? item.inner.left : item.inner.top;
    const cl_dialog_item* last = nullptr;
    for (const cl_dialog_item* child = item.first_child; child; child = child->next_sibling) {
        // The gaps must be counted exactly as place_item advances, or centred and end-aligned
        // groups would land off their place.
        need += row ? larger(child->outer.left, previous) + child->w : larger(child->outer.top, previous) + child->h;
        previous = row ? child->outer.right : child->outer.bottom;
        last = child;
    }
    if (last) need += row ? larger(last->outer.right, item.inner.right) : larger(last->outer.bottom, item.inner.bottom);
    return need;
}

char first_letter(const std::string& text) { return text.empty() ? '\0' : text[0]; }

}  // namespace

int get_text_width(const std::string& text) {
    CWnd* parent = get_parent_window();
    if (!parent || !parent->m_hWnd) return 0;
    // The low word is the horizontal base unit in pixels, and 4 dialog units make one base unit:
    // with a base of 8, 100 pixels are 50 units.
    int base = LOWORD(static_cast<std::uintptr_t>(::GetDialogBaseUnits()));
    if (base == 0) return 0;
    // A text is shaped as one paragraph, in time and memory that grow faster than its length: a long
    // one is measured in pieces (cut between characters), and no further than a dialog can be wide.
    constexpr std::size_t piece = 4096;
    constexpr long long widest = 32767;
    HDC dc = ::GetDC(parent->m_hWnd);
    long long pixels = 0;
    // The sum is checked before each piece, so measuring stops once the widest size is reached;
    // the last piece may overshoot, which the final min cuts off.
    for (std::size_t at = 0; at < text.size() && pixels * 4 / base < widest;) {
        // A cut that falls on a UTF-8 continuation byte is moved back to the start of that
        // character. At least one byte is always taken, so the loop advances even over malformed
        // text.
        std::size_t end = std::min(text.size(), at + piece);
        while (end < text.size() && end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        SIZE extent{};
        ::GetTextExtentPoint32(dc, text.c_str() + at, static_cast<int>(end - at), &extent);
        pixels += extent.cx;
        at = end;
    }
    ::ReleaseDC(parent->m_hWnd, dc);
    return static_cast<int>(std::min(pixels * 4 / base, widest));
}

// The width is that of the widest line and the height is 8 units a line, so a label with one break
// is 16 high. An empty label still counts as one line high, which gives a control without a label
// or a set height its 8 units.
std::pair<int, int> get_label_size(const cl_dialog_item& item, const text_width_function& text_width) {
    const std::string& label = item.attributes.label;
    if (label.empty()) return {0, 8};
    int width = 0, height = 8;
    size_t start = 0;
    // The loop has no condition of its own, because the text after the last break must be measured
    // too before it ends.
    for (size_t at = label.find("\\n"); ; at = label.find("\\n", start)) {
        width = std::max(width, text_width(label.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) break;
        // Clamping at each step keeps the int from overflowing on a label with a great many
        // breaks.
        height = clamp_size(static_cast<long long>(height) + 8);
        start = at + 2;
    }
    return {width, height};
}

// Copies the item's flag to all its descendants, whether it is set or clear.
void set_subtree_skip(cl_dialog_item& item) {
    for (cl_dialog_item* child = item.first_child; child; child = child->next_sibling) {
        child->bskip = item.bskip;
        set_subtree_skip(*child);
    }
}

void compute_item_size(cl_dialog_item& item, const text_width_function& text_width) {
    cl_dcl_data& a = item.attributes;
    // The macros are expanded first because the label's final text decides the width and the
    // number of lines.
    a.label = current_application().expand_application_macros(a.label);
    // The margins must be in place before either sizing branch, as both read them.
    take_margins(item);
    item.bskip = is_skipped(a) ? 1 : 0;
    if (item.first_child) {
        // A container starts from its own cw and ch; size_children widens the cross axis from
        // there and adds the children's lengths to the main axis.
        item.w = item.cw;
        item.h = item.ch;
        set_subtree_skip(item);
        // Under a skipped container the children are not visited, so the flag they were just given
        // stays. Otherwise each child works out its own flag again in its turn.
        if (!item.bskip) size_children(item, text_width);
    } else if (!item.bskip) {
        size_control(item, text_width);
    }
}

// The origin packs x into the low 32 bits and y into the high 32 bits, both signed. Each item
// places its children by calling this again with their origins.
void place_item(cl_dialog_item& item, std::int64_t origin) {
    // The cast brings the sign back: low bits FFFFFFF6 give x = -10.
    long long x = static_cast<std::int32_t>(origin & 0xFFFFFFFF);
    long long y = static_cast<std::int32_t>(origin >> 32);
    item.x = clamp_position(x);
    item.y = clamp_position(y);
    // The children start from the clamped position that was stored, so they stay in line with
    // their container.
    x = item.x;
    y = item.y;
    if (!item.first_child) return;
    const bool row = item.row_flag != 0;
    const long long w = item.w, h = item.h, need = main_axis_need(item);
    const char align = first_letter(item.attributes.align);
    long long x0 = x, y0 = y;
    // Moves the children as one group along the main axis. With a width of 200 and a need of 120,
    // 'c' starts them 40 further in and 'r' 80; without a letter a row starts at the left, whereas
    // a column is centred.
    if (row) x0 = align == 'c' ? x + (w - need) / 2 : align == 'r' ? x + w - need : x;
    else y0 = align == 'b' ? y + h - need : align == 't' ? y : y + (h - need) / 2;
    long long prev_right = item.inner.left, prev_bottom = item.inner.top;
    for (cl_dialog_item* child = item.first_child; child; child = child->next_sibling) {
        long long l = larger(child->outer.left, prev_right), t = larger(child->outer.top, prev_bottom);
        const char child_align = first_letter(child->attributes.align);
        // Stays 0 when the child leaves no room to spare, so a child that is too large begins at
        // its leading margin instead of before it.
        long long shift = 0;
        if (row) {
            long long b = larger(child->outer.bottom, item.inner.bottom);
            if (t + b + child->h < h)
                shift = child_align == 'b' ? h - b - child->h : child_align == 't' ? 0 : (h - b - t - child->h) / 2;
            place_item(*child, make_origin(clamp_position(x0 + l), clamp_position(y0 + t + shift)));
            x0 += l + child->w;
            prev_right = child->outer.right;
        } else {
            long long r = larger(child->outer.right, item.inner.right);
            // With w 100, margins of 5 and a child 40 wide, 50 units are spare: 'c' shifts by 25
            // and 'r' by 50, so that the child ends at 95. Any other letter leaves it at the left.
            if (l + r + child->w < w)
                // A right-aligned child ends at the inner right margin, as a centred one is centred between both.
                shift = child_align == 'c' ? (w - r - l - child->w) / 2 : child_align == 'r' ? w - r - l - child->w : 0;
            place_item(*child, make_origin(clamp_position(x0 + l + shift), clamp_position(y0 + t)));
            // Steps past the gap and the child only; the next gap is worked out from the margin
            // kept in prev_bottom.
            y0 += t + child->h;
            prev_bottom = child->outer.bottom;
        }
    }
}

}  // namespace zln
