// The text sub-commands of the report set-up command: the report texts and their editor box, the
// rich-edit items, the document and substitution pages, and the substitution table filled from the
// tokens the report texts use.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "extension/report_setup/report_setup_handlers.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/items/richedit_content.h"
#include "zln/dialog_runtime/special_windows/text_box.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gfx_constants.h"
#include "platform/gfx/win_types.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/afx/common_dialogs.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/report_docs/report_texts.h"
#include "zln/report_docs/rich_edit_files.h"

namespace zln {
namespace {

// Handles the text side of the report set-up: editing report texts, choosing their fonts, opening
// the document and substitution pages, and filling the substitution table. State lives in dialog
// controls and in numbered global variables, whose names are built from a prefix and an index. A
// button's sid leads to a text kind, and the kind leads to its text control, label or font number.
// The handlers here return 1 even when the user cancels.
constexpr int report_texts_pairs = 15;

// The position in this array is the number at the end of the font globals: "body" is 4, so its
// size is in i3dpdf_font_size_4. Reordering the entries would attach stored fonts to other texts.
constexpr const char* report_texts_font_kinds[] = {"title",  "heading", "intro", "caption", "body",
                                                   "trailer", "header",  "field", "button"};
// These must stay equal to the positions of "header" and "field" in the array above.
constexpr int report_texts_header_font = 6, report_texts_field_font = 7;

std::string report_texts_font_global(const char* prefix, int font) { return prefix + std::to_string(font); }

// Weight, italic flag and face of one font.
void report_texts_store_face(int font, const LOGFONT& chosen) {
    auto& table = global_variables();
    table.set_global_int(report_texts_font_global("i3dpdf_font_weight_", font), chosen.lfWeight, 0);
    table.set_global_int(report_texts_font_global("i3dpdf_font_ital_", font), chosen.lfItalic, 0);
    table.set_global_String(report_texts_font_global("s3dpdf_font_face_", font), chosen.lfFaceName, 0);
}

// The kind named by a button's sid: the sid less its last five characters ("body_edit" is "body").
std::string report_texts_kind(const std::string& sid) { return sid.size() >= 5 ? sid.substr(0, sid.size() - 5) : ""; }

// The header, field and button kinds have no entry and get an empty label.
std::string report_texts_label(const std::string& kind) {
    static const std::pair<const char*, const char*> labels[] = {
        {"title", "Title Text"},     {"heading", "Heading Text"}, {"intro", "Introduction Text"},
        {"caption", "Caption Text"}, {"body", "Body Text"},       {"trailer", "Trailer Text"}};
    for (const auto& [name, label] : labels)
        if (kind == name) return label;
    return "";
}

// Edits the text control of the kind in the text box; OK writes the edited text back.
void report_texts_edit(report_setup_call& call, const std::string& label, CWnd* owner) {
    // The button "body_edit" leads to the control "body_text", so the two sids must share the part
    // before the underscore.
    const std::string sid = report_texts_kind(call.control_sid) + "_text";
    cl_text_box box(owner, get_control_text(call.dialog, sid), label);
    if (box.result == 1) set_control_text(call.dialog, sid, box.text);
}

void report_texts_run_page(report_setup_call& call, const char* name) {
    (void)dlg_load_dialog_ex(name, call.dialog, "", 0, 0, true);
}

// Part "key" and number 3 give "stp_substitution_key_3"; the value of the same pair differs only
// in the part.
std::string report_texts_pair_name(const char* part, int k) {
    return std::string("stp_substitution_") + part + "_" + std::to_string(k);
}

}  // namespace

int rs_init_report_options(report_setup_call&) {
    convert_report_texts_to_rtf();
    return 1;
}

int rs_pdf_properties(report_setup_call& call) {
    report_texts_run_page(call, "tplan_doc_tab");
    return 1;
}

// The substitutions page of the report dialog (a dialog name needs a "_" to be loaded at all).
int rs_substitutions(report_setup_call& call) {
    report_texts_run_page(call, "tplan_substitutions_tab");
    return 1;
}

int rs_font(report_setup_call& call) {
    const std::string kind = report_texts_kind(call.control_sid);
    int font = -1;
    for (int i = 0; i < 9; ++i)
        if (kind == report_texts_font_kinds[i]) font = i;
    // A sid that matches no kind ends here, before a font dialog is opened.
    if (font < 0) return 1;

    const HWND window = call.dialog ? call.dialog->GetSafeHwnd() : nullptr;
    const HDC dc = GetDC(window);
    // The vertical resolution is needed twice, for points to pixels before the dialog and back
    // again after it. Both must use the same figure for an unchanged size to survive.
    const int resolution = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(window, dc);

    auto& table = global_variables();
    int size = table.get_global_int(report_texts_font_global("i3dpdf_font_size_", font), 0, 0);
    // A size that is zero or negative counts as not set.
    if (size < 1) size = 12;
    std::string face = table.get_global_String(report_texts_font_global("s3dpdf_font_face_", font), 0, 0);
    if (trim_blanks(face).empty()) face = "Times New Roman";
    const COLORREF colour = table.get_global_COLORREF(report_texts_font_global("c3dpdf_font_color_", font), 0, 0);

    LOGFONT initial;
    // A negative height asks for the character height rather than the cell height. At 96 dots per
    // inch, 12 points become -16.
    initial.lfHeight = -MulDiv(size, resolution, 72);
    initial.lfWeight = table.get_global_int(report_texts_font_global("i3dpdf_font_weight_", font), 0, 0);
    initial.lfItalic = table.get_global_int(report_texts_font_global("i3dpdf_font_ital_", font), 0, 0) != 0 ? 1 : 0;
    initial.lfCharSet = 1;  // DEFAULT_CHARSET
    // The face field has a fixed length, so a longer name is cut and still ends in a zero.
    snprintf(initial.lfFaceName, sizeof(initial.lfFaceName), "%s", face.c_str());

    CFontDialog chooser(&initial, CF_SCREENFONTS | CF_PRINTERFONTS | CF_NOVECTORFONTS | CF_TTONLY);
    chooser.m_cf.rgbColors = colour;
    // Cancelling leaves before the first global is written, so the stored font stays whole.
    if (chooser.DoModal() != IDOK) return 1;
    LOGFONT chosen;
    chooser.GetCurrentFont(&chosen);
    // The height may come back negative, so its sign is dropped: -16 at 96 dots per inch gives 12
    // points.
    const int chosen_size = std::abs(MulDiv(chosen.lfHeight, 72, resolution));
    {
        ZLN_TRACE(report_setup_method, 0, 0);
        trace("%s, weight: %d", chosen.lfFaceName, static_cast<int>(chosen.lfWeight));
    }
    // Size belongs to the chosen font alone, even for the header and field fonts, which share
    // weight, italic flag and face.
    table.set_global_int(report_texts_font_global("i3dpdf_font_size_", font), chosen_size, 0);
    table.set_global_COLORREF(report_texts_font_global("c3dpdf_font_color_", font), colour, 0);
    // The header and field fonts of the 3D-PDF page share one face.
    if (font == report_texts_header_font || font == report_texts_field_font) {
        report_texts_store_face(report_texts_header_font, chosen);
        report_texts_store_face(report_texts_field_font, chosen);
    } else {
        report_texts_store_face(font, chosen);
    }
    return 1;
}

int rs_edit(report_setup_call& call) {
    report_texts_edit(call, report_texts_label(report_texts_kind(call.control_sid)),
                      find_open_dialog(call.prefix + "_report_tabs"));
    return 1;
}

int rs_edit_from_subdlg_test(report_setup_call& call) {
    // The label is fixed and there is no owner window, but the text control still follows from the
    // pressed button's sid.
    report_texts_edit(call, "Introduction Text", nullptr);
    return 1;
}

int rs_show_rtf_data(report_setup_call& call) {
    show_rtf_data(call.dialog, call.global_name);
    return 1;
}

int rs_edit_rtf_data(report_setup_call& call) {
    edit_rtf_file(call.name, call.dialog, call.global_name);
    return 1;
}

// Packs the existing pairs, appends tokens found in four report texts and blanks the rest. With
// keys in pairs 1 and 3, pair 3 moves to 2, the first new token takes 3, and unused pairs up to 15
// are cleared.
int rs_get_substitutions(report_setup_call&) {
    auto& table = global_variables();
    std::vector<std::string> list;
    int next = 1;
    // The pairs in use packed to 1, 2, ... in their old order.
    for (int k = 1; k <= report_texts_pairs; ++k) {
        const std::string key = table.get_global_String(report_texts_pair_name("key", k), 0, 0);
        if (key.empty()) continue;
        const std::string value = table.get_global_String(report_texts_pair_name("value", k), 0, 0);
        // Keys keep their old pair number as index, so entry 0 and the gaps stay empty. Keys in 1
        // and 3 make a list of four entries.
        if (list.size() < static_cast<size_t>(k) + 1) list.resize(k + 1);
        list[k] = key;
        // A pair moves only to a lower number that has already been read, so packing in place
        // overwrites no pair still to come.
        if (k != next) {
            table.set_global_String(report_texts_pair_name("key", next), key, 0);
            table.set_global_String(report_texts_pair_name("value", next), value, 0);
        }
        ++next;
    }
    // Taken before the texts are scanned: entries from this index on are new tokens, those below
    // it are pairs already stored.
    const size_t known = list.size();
    for (const char* text : {"tplan_report_title", "tplan_report_intro", "tplan_report_caption", "tplan_report_body"})
        collect_text_tokens(list, table.get_global_String(text, 0, 0));
    // Stops when the table is full; tokens beyond the fifteenth pair are dropped.
    for (size_t i = known; i < list.size() && next <= report_texts_pairs; ++i) {
        if (list[i].empty()) continue;
        table.set_global_String(report_texts_pair_name("key", next), list[i], 0);
        // A new token stands for itself until another value is entered.
        table.set_global_String(report_texts_pair_name("value", next), list[i], 0);
        ++next;
    }
    // Clears what packing left behind, such as the old copy of a pair that moved down.
    for (; next <= report_texts_pairs; ++next) {
        table.set_global_String(report_texts_pair_name("key", next), "", 0);
        table.set_global_String(report_texts_pair_name("value", next), "", 0);
    }
    return 1;
}

}  // namespace zln
