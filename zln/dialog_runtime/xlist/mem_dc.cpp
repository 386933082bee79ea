// The double-buffered paint context.
#include "zln/dialog_runtime/xlist/mem_dc.h"

namespace zln {

// Sends drawing to a bitmap whose window origin is the clip box's corner, so that the target's
// coordinates work unchanged, and blits it back on destruction; a printing target lends its own
// handle instead.
zln_CMemDC::zln_CMemDC(CDC* target) : target_(target), memory_mode_(target && !target->IsPrinting()) {
    if (!target_) return;
    if (!memory_mode_) {
        m_hDC = target_->m_hDC;  // shared, never released here
        return;
    }
    target_->GetClipBox(&rect_);
    CreateCompatibleDC(target_);
    bitmap_.CreateCompatibleBitmap(target_, rect_.right - rect_.left, rect_.bottom - rect_.top);
    old_bitmap_ = SelectObject(&bitmap_);
    SetWindowOrg(rect_.left, rect_.top);
}

zln_CMemDC::~zln_CMemDC() {
    if (!target_) return;
    if (!memory_mode_) {
        // Dropped so that the base destructor does not delete the target's handle.
        m_hDC = nullptr;
        return;
    }
    target_->BitBlt(rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, this, rect_.left, rect_.top,
                    SRCCOPY);
    SelectObject(old_bitmap_);
    DeleteDC();
}

}  // namespace zln
