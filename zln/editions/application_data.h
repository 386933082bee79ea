#pragma once
// The record of one edition of the product family: names, folders, version and support texts. One
// process-wide record, current_application(), holds the edition in use; the other subsystems read it.
#include <stdexcept>
#include <string>

namespace zln {

// A build code that names no date.
class build_code_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class cl_application_data {
public:
    int appl_number = 0;
    std::string display_name;
    std::string folder_name;
    std::string support_folder;
    std::string application_folder;
    std::string materials_folder = "vYqBatch_Materials";
    std::string debug_folder;
    std::string version_text;
    std::string version_date;
    std::string build_code;
    std::string vendor = "Zelnor Systems";
    std::string web_site;
    std::string logo = "tplan:tplan_logo.png";
    std::string copyright;
    std::string setup_tabs_dialog;
    std::string support_subject;
    std::string support_address;
    std::string product_code;
    std::string short_code;
    std::string texture_appl = "texture";
    std::string version_version = "11";
    std::string sketchup_version;

    cl_application_data();

    // Every field of the other record except sketchup_version, which stays.
    void copy(const cl_application_data& other);
    // The long date text of the build code ("Thursday, October 19, 2017"), cached in version_date;
    // empty for a code of two characters or fewer. Throws build_code_error for a code naming no date.
    const std::string& get_version_date_string();
    // Replaces the application macros (%APP%, %VER%, ...) in a user-visible text.
    std::string expand_application_macros(const std::string& text);
};

// The maker's own addresses and copyright, shared by the record's defaults and the table's rows.
namespace maker {
inline constexpr const char* vendor = "Zelnor Systems";
inline constexpr const char* web_site = "https://www.zelnor-systems.example";
inline constexpr const char* support_address = "support@zelnor-systems.example";
inline constexpr const char* copyright = "\xA9 2004-2017 Zelnor Systems";
inline constexpr const char* lights_url = "https://www.zelnor-systems.example/lumetra/fewer_lights.html";
}  // namespace maker

// The edition in use.
cl_application_data& current_application();

// "Monday, October 16, 2017" for a valid date; throws build_code_error otherwise.
std::string long_date_text(int year, int month, int day);

}  // namespace zln
