#pragma once
// A fresh registry store and application data folder per test, with the maker's edition texts.
#include <gtest/gtest.h>

#include "trace_capture.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/system/registry_access.h"

class store_test : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("ZLN_REGISTRY", tree.path("registry"));
        env.set("ZLN_APPDATA", tree.path("appdata"));
        zln::reset_application_hooks();
        zln::reset_registry_report_flag();
        zln::set_edition_text(zln::edition_field::vendor, "Zelnor Systems");
        zln::set_edition_text(zln::edition_field::folder_name, "Tarnplan");
    }
    void TearDown() override { zln::reset_application_hooks(); }

    zln_test::temp_tree tree;
    zln_test::environment_override env;
    zln_test::trace_capture capture;
};
