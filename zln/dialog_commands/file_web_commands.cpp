/*
 * Carries a dialog's requests out to the file system, the shell, the web and the Ruby side, and
 * brings the results back into controls and globals. The file picker goes through one function
 * that chooses between a Ruby panel and the native dialog; the full path then goes to a global
 * while the control gets a shortened text. The web commands build their addresses from one site
 * root and expand macros before loading. The advertisement runs as a chain of request, address
 * check, download and image display, and a failure at the first three stops it without touching
 * the control.
 */
#include "zln/dialog_commands/file_web_commands.h"

#include <array>

#include "platform/net/http_transfer.h"
#include "zln/foundation/system/transfer_limits.h"
#include "platform/win/core/win_api.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_quoting.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/net/php_call.h"

namespace zln {
namespace {

// A path of 45 characters is still shown whole; one of 46 becomes three dots and its last 40, so
// 43 in all. Keep the second number at least three below the first, or a shortened text could come
// out longer than the limit.
constexpr std::size_t longest_shown_path = 45;
constexpr std::size_t shown_path_end = 40;

// Builds a Ruby call as text, runs it and turns the answer into the picker's 0 or -1. The kind is
// taken by value because "image" is replaced by a file pattern here. Modes 1 and 2 both pass true,
// mode 0 passes false.
int browse_with_ruby_panel(const std::string& title, std::string kind, const std::string& current, std::string& chosen,
                           int mode) {
    {
        ZLN_TRACE("dlg_do_browse_file", 0, 0);
        trace("USING rb_browse_file");
    }
    if (kind == "image") kind = "*.jpg";
    // Each value is a literal of the command: quotes, backslashes and "#{" in a path stay data.
    std::string command = format("rb_browse_file('%s', '%s', '%s', %s)", ruby_quote(title), ruby_quote(kind),
                                 ruby_quote(normalized_path(current)), mode != 0 ? "true" : "false");
    {
        ZLN_TRACE("dlg_do_browse_file", 0, 0);
        trace("SCOMMAND: %s", command);
    }
    VALUE result = run_rb_command(command);
    ZLN_RB_P("result", result);
    // nil means that no file was chosen; chosen then keeps what the caller had in it.
    if (NIL_P(result)) return -1;
    chosen = value_to_charp(result);
    return 0;
}

// A failure is only traced, so the callers cannot tell whether anything opened.
void open_with_shell(const std::string& path) {
    if (!open_by_shell(path).child.is_started()) {
        ZLN_TRACE("open_with_shell", 2, 0);
        trace("File: %s could not be opened", path);
    }
}

// The advertisement's address: the reply's first line, only when it is a web address.
std::string advertisement_address(const std::string& reply) {
    // When the reply has no line break, find_first_of gives npos and substr takes the whole text.
    std::string address = trim_blanks(reply.substr(0, reply.find_first_of("\r\n")));
    // The lower-case copy serves the comparison only. The address is returned in its own spelling,
    // since the path of a web address can be case-sensitive.
    std::string lower = to_lower_ascii(address);
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) return address;
    ZLN_TRACE("cl_dialog_command::dc_get_ad", 1, 0);
    trace("Advertisement reply is no web address: %s", address);
    return "";
}

}  // namespace

int dlg_do_browse_file(cl_dynamic_dialog* dialog, const std::string& title, const std::string& kind,
                       const std::string& current, std::string& chosen, int mode) {
    // The native picker numbers its kinds differently: mode 1 becomes 0, mode 2 becomes 1 and any
    // other mode becomes 2.
    int dialog_type = mode == 1 ? 0 : mode == 2 ? 1 : 2;
    // The preset must come before the read, as it supplies false, and with it the native picker,
    // as the default.
    global_variables().preset_global_bool("bzln_use_openpanel_for_browse", 2, false, 0, 0, 0, 0);
    if (global_variables().get_global_bool("bzln_use_openpanel_for_browse", 0, 0))
        return browse_with_ruby_panel(title, kind, current, chosen, mode);
    // Only the native picker is covered: a std::exception from it counts as no choice, while the
    // Ruby branch has already returned.
    try {
        return browse_for_file(dialog, title, current, chosen, kind, dialog_type) ? 0 : -1;
    } catch (const std::exception&) {
        ZLN_TRACE("dlg_do_browse_file", 2, 0);
        trace("Unknown Error during dc_browse_file");
        return -1;
    }
}

std::string shown_path_text(const std::string& path) {
    if (path.size() <= longest_shown_path) return path;
    // For a path of 60 characters this keeps those from index 20 to the end.
    return "..." + path.substr(path.size() - shown_path_end);
}

std::string help_page_name(const std::string& page, int setup_tab) {
    // The position in this list is the tab number, starting at 0, so tab 3 gives
    // "Lumetra_Sky_Tab". The order must follow the tabs, and a new entry needs the array's size
    // raised.
    static const std::array<const char*, 11> tab_pages = {
        "Lumetra_Presets_Tab", "Lumetra_Render_Tab",     "Lumetra_Lights_Tab",     "Lumetra_Sky_Tab",
        "Lumetra_HDRi_Tab",    "Lumetra_Background_Tab", "Lumetra_Foreground_Tab", "Lumetra_Special_Tab",
        "Lumetra_Image_Tab",   "Lumetra_More_Tab",       "Lumetra_vYq_Tab",
    };
    // A tab number outside the list falls through, and the page name is returned unchanged.
    if (page == "Lumetra_vYq_Options" && setup_tab >= 0 && setup_tab < static_cast<int>(tab_pages.size()))
        return tab_pages[static_cast<std::size_t>(setup_tab)];
    if (page.empty()) return "Getting_Started_with_Lumetra";
    return page;
}

std::string web_site_root() {
    std::string root = get_server_address();
    // The callers append paths that begin with "/", so a slash left here would be doubled. The
    // empty test comes first because back() on an empty string is undefined.
    if (!root.empty() && root.back() == '/') root.pop_back();
    return root;
}

int dc_browse_file(cl_dialog_command& command) {
    const std::string sid = command.get_string_parameter(1, "");
    const std::string global = command.get_string_parameter(4, "");
    // The start is read from the global and not from the control, whose text may be shortened and
    // then is no usable path.
    std::string current = get_global_String_value(global, 0, 0);
    std::string chosen;
    int result = dlg_do_browse_file(command.dialog, command.get_string_parameter(2, ""),
                                    command.get_string_parameter(3, ""), current, chosen,
                                    command.get_int_parameter(5, 1));
    if (result == 0) {
        set_control_text(command.dialog, sid, shown_path_text(chosen));
        set_global_String_value(global, chosen, 0);
    }
    return result;
}

int dc_browse_folder(cl_dialog_command& command) {
    const std::string sid = command.get_string_parameter(1, "");
    const std::string global = command.get_string_parameter(3, "");
    // Unlike dc_browse_file, this trusts the control's text first, since the whole folder is
    // written there; the global is only the fallback. Cancelling changes nothing, and the result
    // is 0 in both cases.
    std::string start = get_control_text(command.dialog, sid);
    if (!global.empty() && start.empty()) start = get_global_String_value(global, 0, 0);
    std::string chosen;
    if (browse_for_folder(command.dialog, command.get_string_parameter(2, ""), start, chosen)) {
        set_control_text(command.dialog, sid, chosen);
        if (!global.empty()) set_global_String_value(global, chosen, 0);
    }
    return 0;
}

int dc_show_debug_file(cl_dialog_command&) {
    show_log_file();
    return 0;
}

int dc_show_extraction_log_file(cl_dialog_command& command) {
    std::string path = get_temporary_directory() + "zln_extraction_log.txt";
    if (!does_file_exist(path, "", true))
        show_message_box("Log File: \n\n" + path + "\n\n not found.", "Extraction Log File", MB_OK, command.dialog);
    else
        open_with_shell(path);
    return 0;
}

int dc_show_credits(cl_dialog_command&) {
    std::string path = get_installation_folder() + "/ZLN_Credits.html";
    if (does_file_exist(path, "", true)) open_with_shell(path);
    return 1;
}

int dc_load_webpage(cl_dialog_command& command) {
    load_url(current_application().expand_application_macros(command.get_string_parameter(1, "")));
    return 0;
}

int dc_load_help(cl_dialog_command& command) {
    std::string page = help_page_name(command.get_string_parameter(1, ""), get_global_int_value("ilu_setup_tab", 0, 0));
    load_url(current_application().expand_application_macros(web_site_root() + "/wk/" + page + "_w.htm"));
    return 0;
}

int dc_check_for_updates(cl_dialog_command&) {
    const cl_application_data& edition = current_application();
    // The macros are expanded before the query is added, so that no value can be read as one.
    std::string url = current_application().expand_application_macros(web_site_root() + "/php/latest_version.php");
    // Each value is encoded on its own, so a blank or "&" in a product name cannot split the
    // query.
    url += format("?product=%s&current_version=%s&build=%s", encode_option_value(edition.display_name),
                  encode_option_value(edition.version_text), encode_option_value(edition.build_code));
    load_url(url);
    return 0;
}

int dc_get_ad(cl_dialog_command& command) {
    const std::string sid = command.get_string_parameter(1, "");
    {
        ZLN_TRACE("cl_dialog_command::dc_get_ad", 1, 0);
        trace("dc_get_ad: sid: %s", sid);
    }
    cl_php php("get_ad.php");
    php.add_option("product", current_application().display_name);
    std::string address = advertisement_address(php.call_php_and_get_response(cl_php::mode_results_and_messages));
    if (address.empty()) return 0;
    // The download replaces the file only when the whole picture arrived; a failed one changes nothing.
    std::string local = get_temporary_directory() + "get_ad.jpg";
    if (!platform::download_url_to_file(address, local, true, "", get_download_size_limit()).is_done) {
        ZLN_TRACE("cl_dialog_command::dc_get_ad", 1, 0);
        trace("Advertisement image not downloaded: %s", address);
        return 0;
    }
    {
        ZLN_TRACE("cl_dialog_command::dc_get_ad", 0, 0);
        trace("Image Loaded");
    }
    // The local path goes in as the image name with no application. Being non-empty, it keeps
    // load_image_from_control from looking for the control's global.
    if (command.dialog) command.dialog->load_image_from_control(sid, "", local);
    return 0;
}

}  // namespace zln
