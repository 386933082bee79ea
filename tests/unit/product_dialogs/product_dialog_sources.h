#pragma once
// For tests that open the product's own dialogs by name: the descriptions are found in the source tree,
// support dialogs are loaded by the dialog loader and the Tarnplan edition is chosen. What it changed is
// put back when it goes.
#include <functional>
#include <string>
#include <type_traits>

#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/editions/application_table.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/system/application_hooks.h"

namespace zln {

class product_dialog_sources {
public:
    product_dialog_sources()
        : saved_folder_(get_application_hooks().application_folder_override), saved_loader_(support_dialog_loader()) {
        std::string root = std::string(ZLN_SOURCE_DIR) + "/";
        get_application_hooks().application_folder_override = [root] { return root; };
        connect_dialog_loader();
        application_table().select_application_by_name("Tarnplan", true);
    }
    ~product_dialog_sources() {
        support_dialog_loader() = saved_loader_;
        get_application_hooks().application_folder_override = saved_folder_;
    }
    product_dialog_sources(const product_dialog_sources&) = delete;
    product_dialog_sources& operator=(const product_dialog_sources&) = delete;

private:
    std::function<std::string()> saved_folder_;
    std::remove_reference_t<decltype(support_dialog_loader())> saved_loader_;
};

}  // namespace zln
