#pragma once
// Dialogs opened by name from descriptions written per test: an application folder of its own, the
// library's loader connected, and every dialog still open closed afterwards.
#include <memory>
#include <type_traits>

#include "dialog_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/foundation/system/application_code.h"

namespace zln {

class described_dialog_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        tree = std::make_unique<zln_test::dcl_tree>();
        saved_loader = support_dialog_loader();
        connect_dialog_loader();
    }
    void TearDown() override {
        support_dialog_loader() = saved_loader;
        close_open_dialogs_last_first();
        dialog_test::TearDown();
        tree.reset();
    }

    std::unique_ptr<zln_test::dcl_tree> tree;
    std::remove_reference_t<decltype(support_dialog_loader())> saved_loader;
};

}  // namespace zln
