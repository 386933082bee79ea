// Plot to PDF: the start from Ruby with the plot globals, and the page-size and margin lists.
#include "zln/report_dialogs/plot_to_pdf.h"

#include <algorithm>

#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/skp_ruby/application/skp_dll_app.h"

namespace zln {
namespace {

// Prepares the plot globals for the Plot to PDF dialog and fills its page-size and margin boxes.
// The global variable table is the shared state: the start from Ruby presets the globals, replaces
// empty or non-positive values, writes them back and only then loads the dialog. Filling the boxes
// reads the same globals, converts the values to the wanted unit system, and adds a value the
// standard list lacks, so that the current setting can be selected.
constexpr int profile = 2;
// Stands in for an empty page size and for one that cannot be converted. It must stay spelled like
// the first entry of both page-size lists, or the lookup would add it as a second entry.
constexpr const char* auto_size = "Auto Size";

void declare_plot_globals() {
    auto& g = global_variables();
    for (const char* name : {"sff_skp_spartno", "sff_skp_desc", "sff_skp_fullpath", "sff_skp_scomponent"})
        g.preset_global_String(name, profile, "", 0, 0, 0, 0);
    g.preset_global_String("sdrolm_pdf_pagesize", profile, auto_size, 0, 0, 0, 0);
    // The printout and model values preset here (0, 1, 1.0 and 4.0) are also the fallbacks in
    // call_plot_to_pdf; keep the two in step.
    g.preset_global_int("idrolm_pdf_printout", profile, 0, 0, 0, 0, 0);
    g.preset_global_int("idrolm_pdf_skpout", profile, 1, 0, 0, 0, 0);
    g.preset_global_double("rdrolm_pdf_prtout_val", profile, 1.0, 0, 0, 0, 0);
    g.preset_global_double("rdrolm_pdf_skpout_val", profile, 4.0, 0, 0, 0, 0);
    for (const char* name : {"idrolm_pdf_make_unique", "idrolm_pdf_include_faces", "idrolm_pdf_orientation",
                             "idrolm_pdf_fit_to_page", "idrolm_pdf_window_type", "idrolm_pdf_origin"})
        g.preset_global_int(name, profile, 0, 0, 0, 0, 0);
    g.preset_global_int("idrolm_pdf_launch_reader", profile, 1, 0, 0, 0, 0);
    for (const char* name : {"rdrolm_pdf_left", "rdrolm_pdf_top", "rdrolm_pdf_right", "rdrolm_pdf_bottom"})
        g.preset_global_double(name, profile, 0.25, 0, 0, 0, 0);
}

// The file name of a path without its folder and extension.
std::string base_name(const std::string& path) {
    std::string name = get_file_name_part(path);
    // Only the last dot counts: "house.v2.skp" gives "house.v2", and a name without a dot stays
    // whole.
    if (auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

// The two sides of a page size, larger first; 0 and 0 when the text names no sides.
std::pair<double, double> page_sides(const std::string& size) {
    // These names are matched whole because the split below would fail on them: the text before
    // the "x" of "A4 (297x210)" starts with a letter and reads as 0.
    if (size == "A2 (594x420)") return {594, 420};
    if (size == "A3 (420x297)") return {420, 297};
    if (size == "A4 (297x210)") return {297, 210};
    std::string lower = to_lower_ascii(size);
    auto x = lower.find('x');
    if (x == std::string::npos || x == 0) return {0, 0};
    double a = atof_text(lower.substr(0, x)), b = atof_text(lower.substr(x + 1));
    return {std::max(a, b), std::min(a, b)};
}

// Fills the combo box with the entries, selects one, and hands the selection to a bound global and back.
void show_entries(cl_dialog_item& item, const std::vector<std::string>& entries, int selected) {
    // The old entries go first, so that filling again does not add to them. Each new entry's value
    // is its position in the list, which is why the selection by value below takes an index.
    item.clear_value_table();
    for (std::size_t i = 0; i < entries.size(); ++i)
        item.add_value_table_entry(cl_dcl_value(entries[i], static_cast<int>(i)));
    item.update_combo_box();
    item.select_combo_box_by_value(selected);
    item.set_variable_from_combo_box();
    item.select_combo_box_from_variable();
}

}  // namespace

// Any metric value but 0 picks millimetres. The list is shared by all callers and lives until the
// program ends, so a caller that adds an entry works on a copy.
const std::vector<std::string>& plot_page_sizes(int metric) {
    static const std::vector<std::string> millimetres = {
        "Auto Size", "A0 (1189x841)", "A1 (841x594)", "A2 (594x420)", "A3 (420x297)",
        "A4 (297x210)", "A5 (210x148)", "A6 (148x105)", "A7 (105x74)", "500 x 350"};
    static const std::vector<std::string> inches = {"Auto Size", "8.5 x 11", "8.5 x 14", "11 x 17",
                                                    "17 x 24",   "18 x 24",  "22 x 34",  "24 x 36",
                                                    "30 x 42",   "34 x 44",  "36 x 48",  "36 x 100"};
    return metric ? millimetres : inches;
}

const std::vector<std::string>& plot_margins(int metric) {
    static const std::vector<std::string> millimetres = {"0",  "2.5",  "5",  "7.5",  "10", "12.5",
                                                         "15", "17.5", "20", "22.5", "25"};
    // Every step an eighth of an inch.
    static const std::vector<std::string> inches = {"0", "0.125", "0.25", "0.375", "0.5", "0.625", "0.75", "0.875", "1.0"};
    return metric ? millimetres : inches;
}

// Returns the size in the wanted unit system, or unchanged when it already fits. The unit is
// judged by the larger side alone: above 72 it counts as millimetres. Named sizes go to their
// everyday counterpart, A4 to Letter for instance, and others are converted to five significant
// digits, smaller side first: "18 x 24" becomes "457.2x609.6".
std::string translate_page_size(const std::string& size, int metric) {
    auto [larger, smaller] = page_sides(size);
    if (metric == 0) {
        if (larger <= 72) return size;
        if (size == "A4 (297x210)") return "Letter (8.5x11)";
        if (size == "A3 (420x297)") return "Ledger (11x17)";
        if (size == "215.9x355.6") return "Legal (8.5x14)";
        // One side did not read as a number, as with "A5 (210x148)", whose sides come out as 148
        // and 0; there is nothing to convert, so the size becomes automatic.
        if (smaller == 0) return auto_size;
        return format("%0.05gx%0.05g", smaller / 25.4, larger / 25.4);
    }
    // The inch names the inch branch gives come back as the sizes they were made from, so switching units
    // twice keeps the page size.
    if (size == "Letter (8.5x11)") return "A4 (297x210)";
    if (size == "Ledger (11x17)") return "A3 (420x297)";
    if (size == "Legal (8.5x14)") return "215.9x355.6";
    // A larger side of 0 means a text without sides, such as "Auto Size", which must pass through
    // untouched.
    if (larger <= 0 || larger >= 72) return size;
    if (size == "8.5x11") return "A4 (297x210)";
    if (size == "11x17") return "A3 (420x297)";
    // This is what A2 becomes in inches: 420 / 25.4 and 594 / 25.4 at five digits. Changing the
    // number format of the inch branch would break this match.
    if (size == "16.535x23.386") return "A2 (594x420)";
    if (smaller == 0) return auto_size;
    return format("%0.05gx%0.05g", smaller * 25.4, larger * 25.4);
}

// Finds the first entry that begins with the text, ignoring case, or gives -1. The prefix match
// lets the margin text "1" find the entry "1.0".
int find_entry_prefix(const std::vector<std::string>& entries, const std::string& text) {
    std::string wanted = to_lower_ascii(text);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (to_lower_ascii(entries[i]).compare(0, wanted.size(), wanted) == 0) return static_cast<int>(i);
    return -1;
}

int find_or_insert_in_number_order(std::vector<std::string>& entries, const std::string& text) {
    if (int found = find_entry_prefix(entries, text); found >= 0) return found;
    double value = atof_text(text);
    // The new entry goes before the first greater number, so after equal ones. Entries that start
    // with a letter read as 0: "Letter (8.5x11)" lands at index 1 of the inch sizes, behind "Auto
    // Size" and ahead of "8.5 x 11".
    auto at = std::find_if(entries.begin(), entries.end(), [&](const std::string& e) { return atof_text(e) > value; });
    // Taken before the insertion, which can make the iterator invalid.
    auto index = at - entries.begin();
    entries.insert(at, text);
    return static_cast<int>(index);
}

void fill_combo_boxes(cl_dynamic_dialog* dialog, int metric) {
    ZLN_TRACE("fill_combo_boxes", 0, 0);
    // Without a dialog or its page-size control nothing is filled, the margins included.
    cl_dialog_item* page_size = dialog ? dialog->get_control("page_size") : nullptr;
    if (!page_size) return;
    auto& g = global_variables();
    std::string size = g.get_global_String("sdrolm_pdf_pagesize", 0, 0);
    if (size.empty()) size = auto_size;
    size = translate_page_size(size, metric);
    // A copy, so that the added size does not stay in the shared list.
    std::vector<std::string> entries = plot_page_sizes(metric);
    find_or_insert_in_number_order(entries, size);
    int index = find_entry_prefix(entries, size);
    if (index < 0) {
        size = metric ? "A4 (297x210)" : "Letter (8.5x11)";
        index = std::max(0, find_entry_prefix(entries, size));
    }
    show_entries(*page_size, entries, index);
    trace("%s index: %d", size, index);

    static const char* const sides[][2] = {{"left", "rdrolm_pdf_left"},
                                           {"right", "rdrolm_pdf_right"},
                                           {"top", "rdrolm_pdf_top"},
                                           {"bottom", "rdrolm_pdf_bottom"}};
    for (const auto& [sid, global] : sides) {
        cl_dialog_item* margin = dialog->get_control(sid);
        if (!margin) continue;
        double value = g.get_global_double(global, 0, 0);
        // A margin above 3 can only be millimetres, one below it only inches.
        if (metric == 0 && value > 3) value /= 25.4;
        // A margin of 0 is the same in both units and is left alone, as is exactly 3. The preset
        // 0.25 becomes 6.35 here.
        if (metric != 0 && value > 0 && value < 3) value *= 25.4;
        std::vector<std::string> margins = plot_margins(metric);
        // Three significant digits are kept. In the millimetre list 6.35 is put between 5 and 7.5,
        // and its index 3 is then selected.
        int at = find_or_insert_in_number_order(margins, format("%0.3g", value));
        show_entries(*margin, margins, at);
    }
}

int call_plot_to_pdf() {
    try {
        declare_plot_globals();
        auto& g = global_variables();
        std::string size = g.get_global_String("sdrolm_pdf_pagesize", 0, 0);
        if (size.empty()) size = auto_size;
        std::string model = g.get_global_String("sdrolm_pdf_model_fullpath", 0, 0);
        if (model.empty()) {
            // A model without a path gets a name in the temporary folder, and the output name then
            // becomes "Untitled.pdf".
            model = get_temporary_directory() + "Untitled.skp";
            g.set_global_String("sdrolm_pdf_model_fullpath", model, 0);
        }
        std::string output = base_name(model) + ".pdf";
        int printout = g.get_global_int("idrolm_pdf_printout", 0, 0);
        int skpout = g.get_global_int("idrolm_pdf_skpout", 0, 0);
        double printed = g.get_global_double("rdrolm_pdf_prtout_val", 0, 0);
        double model_value = g.get_global_double("rdrolm_pdf_skpout_val", 0, 0);
        // Written as a negated comparison so that a NaN is caught along with 0 and negative
        // values. The matching switch is reset with the value, since it belonged to the rejected
        // number.
        if (!(printed > 0)) printed = 1, printout = 0;
        if (!(model_value > 0)) model_value = 4, skpout = 1;
        // All settings are written back before the dialog is loaded, so the globals already hold
        // the corrected values by then.
        g.set_global_String("sdrolm_pdf_pagesize", size, 0);
        g.set_global_int("idrolm_pdf_printout", printout, 0);
        g.set_global_int("idrolm_pdf_skpout", skpout, 0);
        g.set_global_double("rdrolm_pdf_prtout_val", printed, 0);
        g.set_global_double("rdrolm_pdf_skpout_val", model_value, 0);
        g.set_global_String("sdrolm_pdf_fullpath", output, 0);
        return static_cast<int>(get_skp_dll_app().do_load_dialog("zltools_plot_to_pdf", "", ""));
    } catch (const fatal_error&) {
        // Passed on unchanged; the handler below would otherwise turn it into an ordinary named
        // failure.
        throw;
    } catch (...) {
        throw named_dll_failure("call_plot_to_pdf");
    }
}

// The Ruby entry point: it uses neither the receiver nor the arguments, as all input comes from
// the globals, and returns the dialog call's result as a Ruby integer.
VALUE dll_call_plot_to_pdf(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_plot_to_pdf", { return int_to_value(call_plot_to_pdf()); });
}

}  // namespace zln
