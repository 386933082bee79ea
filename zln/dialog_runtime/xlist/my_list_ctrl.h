#pragma once
// CMyListCtrl: the list view of the browsers. It gives info tips with a cell's full text, tool tips
// for icon views from a table of texts indexed by item data, and accepts dropped files. Also the
// two-part swatch pictures that the material browser puts into its list image lists.
#include <string>
#include <vector>

#include "platform/win/afx/afx_common_controls.h"
#include "platform/win/afx/afx_list_controls.h"
#include "zln/imaging/ximage.h"

namespace zln {

// A dialog whose icon lists show tool tips from their texts (the material and component browsers):
// the list asks it for its tool-tip control.
class cl_icon_tool_tip_owner {
public:
    virtual ~cl_icon_tool_tip_owner() = default;
    virtual CToolTipCtrl* get_icon_tool_tip() = 0;
};

class CMyListCtrl : public CListCtrl {
public:
    CMyListCtrl();
    ~CMyListCtrl() override;

    int icon_cell_width;
    int icon_cell_height;
    int icon_spacing;
    std::vector<std::string> tool_tip_texts;  // an item's item data is its index here

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void PreSubclassWindow() override;
    // Only a label counts: the item is -1 where the point is beside it.
    int SubItemHitTest(LVHITTESTINFO* info);
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* info) const override;
    void DrawItem(DRAWITEMSTRUCT* draw) override;
    // The info-tip request (answered, and left for the parent too) and owner drawing.
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    // Tool-tip text requests of any id.
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    // Sets the tip's text for the list's tool from the icon cell under the cursor.
    void UpdateIconToolTip(CToolTipCtrl* tip);
};

// Replaces the list's columns by one left-aligned column as wide as the client area less one pixel, less
// a scroll bar's 16 more when the items overflow it.
void insert_full_width_column(CListCtrl& list, const char* heading);

// Icon-view cells for pictures of that size with their names below them, as a desktop's icon view shows
// them: a little wider than the picture, and one line of the list's text taller.
void set_labelled_icon_spacing(CListCtrl& list, int picture_width, int picture_height);

// The point whose item an icon-view tool tip shows: the cursor (list client coordinates) moved onto
// the icon cell grid of the view.
POINT icon_tool_tip_point(const RECT& view, POINT cursor, int spacing, int cell_width, int cell_height);

// Draws a width x height swatch: on the left the colour or a 15 x 15 square of the first picture, on
// the right a square of the second picture, each framed in black, and adds it to the image list with
// the window colour as mask (or replaces the image at the index). The pictures are not changed.
bool add_swatch_to_image_list(CListCtrl* list, CImageList* images, int index, bool replace, COLORREF colour, int width,
                              int height, const cl_ximage* first, const cl_ximage* second);

// The long form: the same picture, its left part (half - 1 wide) drawn as a material swatch of the colour
// (transparency, highlight and glow give the transparent, reflective and glowing marks; daylight
// quarters it, saved makes it oval, framed frames it, marked adds the green bar) or, with a left
// picture, that picture with the marks over it. Replaces the image at the index when replace is set
// and the index is in the list, else appends. The owner is the list's dialog.
bool add_swatch_to_image_list(CWnd* owner, CListCtrl* list, CImageList* images, int index, bool replace,
                              COLORREF colour, double transparency, double highlight, int width, int height,
                              double glow, bool daylight, bool saved, bool framed, bool marked,
                              const cl_ximage* left, const cl_ximage* right);

}  // namespace zln
