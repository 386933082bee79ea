// The support information block: one line per value describing the installation, for support requests.
#include <ctime>

#include "zln/foundation/system/application_code.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/foundation/system/system_text.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Takes the time from the same source as get_current_time_text, so a clock set by a test shows
// here too. The result is local time with the zone's name, in a fixed order whatever the user's
// locale.
std::string local_date_time_text() {
    auto& source = current_time_source();
    std::time_t t = source ? source() : std::time(nullptr);
    std::tm parts{};
    localtime_r(&t, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%m/%d/%Y  %H:%M:%S %Z", &parts);
    return text;
}

std::string registered_owner() {
    std::string owner =
        get_string_from_registry("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\RegisteredOwner", "", false);
    // The second place is read only when the first is missing or holds an empty text. Both reads
    // trace a missing key, because silent is false.
    if (owner.empty())
        owner = get_string_from_registry("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RegisteredOwner", "",
                                         false);
    return owner;
}

}  // namespace

std::string get_support_information() {
    std::string user = get_from_registry_both("SOFTWARE\\Zelnor Systems\\User Name", "");
    std::string owner = registered_owner();
    // The name "Windows User" counts as no name, so it too gives way to the registered owner. With
    // no owner either, the User line shows empty quotes.
    if (user == "Windows User") user.clear();
    if (user.empty()) user = owner;

    // The order of the rows is the order of the printed lines.
    const std::pair<const char*, std::string> lines[] = {
        {"Date", local_date_time_text()},
        {"Computer", get_computer_name()},
        {"Product", edition_text(edition_field::display_name)},
        {"Version", edition_text(edition_field::version_text)},
        {"Build", edition_text(edition_field::build_code) + " " + get_application_hooks().version_date_text()},
        {"Base", get_edition_name()},
        {"Company", get_user_company()},
        {"Phone", get_from_registry_both("SOFTWARE\\Zelnor Systems\\Phone", "")},
        {"User", user},
        {"Email", to_lower_ascii(get_from_registry_both("SOFTWARE\\Zelnor Systems\\Email", ""))},
        {"Owner", owner},
        {"TL", edition_text(edition_field::product_code)},
        {"TC", edition_text(edition_field::short_code)},
        {"VC", edition_text(edition_field::version_version)},
        {"Windows", get_windows_version_text()},
        {"SU Version", edition_text(edition_field::sketchup_version)},
    };
    std::string block;
    // The row "Owner" with the value "Ann" becomes five spaces, #Owner: 'Ann' and CR LF. A row
    // with an empty value is still printed, so the labels stay the same.
    for (const auto& [label, value] : lines) block += format("     #%s: '%s'\r\n", label, value);
    return block;
}

}  // namespace zln
