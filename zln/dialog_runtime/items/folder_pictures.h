#pragma once
// The folder pictures of the browsers' category trees: a strip of 16-pixel pictures (0 and 1 a closed
// folder, 2 an open one, 3 a closed one) kept as the bitmap resource the browsers load, on red, their
// trees' mask colour. Tree boxes of described dialogs have a strip of their own on white.
#include "platform/gfx/afx_gdi.h"

namespace zln {

inline constexpr UINT browser_tree_bitmap_id = 31027;
inline constexpr COLORREF browser_tree_mask = RGB(255, 0, 0);

// Makes the image list from the strip: 16 by 16, 24-bit, red masked. False when it cannot.
bool load_browser_tree_pictures(CImageList& images);

}  // namespace zln
