// The sign's size from its picture and drawing scale, and the scale from a size the user typed.
#include <gtest/gtest.h>

#include "zln/report_docs/sign_scale.h"

namespace zln {
namespace {

TEST(sign_scale, size_and_scale_follow_one_another) {
    struct row {
        const char* what;
        sign_scale_state in;
        double width, height, model_value;
        bool kept;
    };
    // Fields: printed unit, model unit, prt, skp, picture w, h, override, sign W, H, last W, H.
    const row rows[] = {
        {"384 x 192 at 1 in : 4 ft", {0, 1, 1, 4, 384, 192, false, 0, 0, 0, 0}, 96, 48, 4, false},
        {"1 mm : 1 m", {2, 4, 1, 1, 192, 192, false, 0, 0, 0, 0}, 1000, 1000, 1, false},
        {"an unknown unit counts as 1", {7, 9, 1, 1, 192, 96, false, 0, 0, 0, 0}, 1, 0.5, 1, false},
        {"override: height 48 of 192 px at 1 in, ft", {0, 1, 1, 4, 384, 192, true, 96, 48, 0, 0}, 96, 48, 4, false},
        {"override: the same with prt 2", {0, 1, 2, 4, 384, 192, true, 96, 48, 0, 0}, 96, 48, 8, false},
        {"override: width 48 after 96 x 48", {0, 1, 1, 4, 384, 192, true, 48, 48, 96, 48}, 48, 24, 2, false},
        {"override: height 12 after 96 x 48", {0, 1, 1, 4, 384, 192, true, 96, 12, 96, 48}, 24, 12, 1, false},
        {"override: three decimals, cut", {0, 1, 1, 4, 384, 192, true, 1, 1.0 / 3, 0, 0}, 1, 1.0 / 3, 0.027, false},
        {"override without a picture height keeps the scale", {0, 1, 1, 4, 0, 0, true, 96, 48, 0, 0}, 96, 48, 4, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        sign_scale_state s = r.in;
        sign_scale_result result = compute_sign_scale(s);
        EXPECT_NEAR(r.width, s.sign_width, 1e-9);
        EXPECT_NEAR(r.height, s.sign_height, 1e-9);
        EXPECT_NEAR(r.model_value, s.model_value, 1e-9);
        EXPECT_EQ(r.kept, result.scale_kept_for_empty_picture);
        EXPECT_EQ(!r.in.override_scale || r.kept ? false : true, result.model_value_changed);
    }
}

}  // namespace
}  // namespace zln
