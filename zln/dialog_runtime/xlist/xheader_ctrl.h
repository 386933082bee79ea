#pragma once
// The extended list's header, subclassed onto the list view's own header window: painted through a
// double buffer, items in display order on a flat face with dividers, an image left, a bitmap
// right and the caption in blue; owner-drawn items go to DrawItem, which draws nothing.
#include "platform/win/afx/afx_list_controls.h"

namespace zln {

class CXHeaderCtrl : public CHeaderCtrl {
public:
    CXHeaderCtrl();

    int double_buffered = 1;
    int spacing = 6;  // inset of each item's contents; gap after an image or before a bitmap
    int image_width = 0;
    int image_height = 0;

    // Draws one item that is not owner-drawn into the rectangle (already inset by the spacing).
    virtual void DrawHeaderItem(CDC* dc, RECT rect, const HDITEMA& item);

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    const message_map* GetMessageMap() const override;

private:
    COLORREF highlight_ = 0, shadow_ = 0, face_ = 0, text_ = 0;

    void read_colours();
    void paint_items(CDC* dc);
    void DrawImage(CDC* dc, RECT& rect, const HDITEMA& item);
    void DrawBitmap(CDC* dc, RECT& rect, const HDITEMA& item);
    void DrawHeaderText(CDC* dc, const RECT& rect, const HDITEMA& item);
    LRESULT OnSetImageList(WPARAM wparam, LPARAM lparam);
    LRESULT OnSysColorChange(WPARAM wparam, LPARAM lparam);
};

}  // namespace zln
