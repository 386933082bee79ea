#pragma once
// A double-buffered device context for one paint: drawing goes to a memory bitmap the size of the
// target's clip box, in the target's coordinates, and is copied to the target when the object goes.
#include "platform/gfx/afx_gdi.h"

namespace zln {

class zln_CMemDC : public CDC {
public:
    explicit zln_CMemDC(CDC* target);
    ~zln_CMemDC() override;
    zln_CMemDC(const zln_CMemDC&) = delete;
    zln_CMemDC& operator=(const zln_CMemDC&) = delete;

    const RECT& clip_rect() const { return rect_; }

private:
    CBitmap bitmap_;
    CBitmap* old_bitmap_ = nullptr;
    CDC* target_;
    RECT rect_{};
    bool memory_mode_;
};

}  // namespace zln
