#pragma once
// cl_component_preview_state: what the component browser keeps between its windows (the last
// thumbnail, the preview's view angles, the place-adjacent settings) and two things the report
// subsystems keep here. The place-adjacent view is never made in this system, so every command that
// needs it ends at once.
#include <string>
#include <vector>

#include "platform/gfx/afx_gdi.h"
#include "zln/components/component_browser_link.h"
#include "zln/imaging/ximage.h"

namespace zln {

struct cl_component_preview_record {
    cl_ximage image;
    int view_angle_h = -45;
    int view_angle_v = -45;
    double placing_rotation = 0;  // degrees in [0, 360)
    int place_adjacent_side = 0;  // 0 to 8
    unsigned char wizard = 0;
    unsigned char wire = 0;
    unsigned char plus = 0;
    int stacking_mode = 2;  // 0 TB, 1 TT, 2 BB, 3 BT
};

class cl_component_preview_state {
public:
    cl_component_preview_view* place_adjacent_view = nullptr;  // never made here
    cl_component_preview_record component_preview_record;
    std::string model_image_file;  // the model picture of the report page preview
    std::vector<std::string> report_font_texts[3];
    std::vector<int> report_font_values[4];
    std::vector<std::string> report_font_extra[2];
};

cl_component_preview_state& component_preview_state();

// The view buttons of the browser and the angles each sets.
struct preview_view_button {
    int id;
    int angle_h;
    int angle_v;
};
extern const preview_view_button preview_view_buttons[7];

// The preview's angles from SketchUp's camera direction and up vector, truncated to whole degrees and
// brought into h in [-180, 180), v in [-270, 90).
void view_angles_from_camera(const float direction[3], const float up[3], int& h, int& v);

// The compass of control 31039: the square frame and the circle; nothing more without the view.
void draw_place_compass(const DRAWITEMSTRUCT* draw, CDC* dc);
// Whether a click at the point (client coordinates of the compass) lies on its ring: no farther than
// half the control's width from its centre and no closer than 13 pixels.
bool is_place_compass_hit(const RECT& client, POINT point);

// The preview-state commands of the browser's controls; false for an id that is none of them. Redraws
// the buttons named by the command through the browser window when given.
bool run_preview_state_command(int id, HWND browser);

}  // namespace zln
