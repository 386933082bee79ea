// The component preview state, the camera's view angles and the place-adjacent controls.
#include "zln/components/component_preview_state.h"

#include <cmath>

#include "platform/win/core/win_api.h"

namespace zln {
namespace {

constexpr double degrees_per_radian_cpps = 57.29577951308232;

// Controls that the window does not have are skipped. The others are only marked for repainting,
// so the state must already be changed when their next paint reads it.
void redraw_cpps(HWND browser, std::initializer_list<int> ids) {
    if (!browser) return;
    for (int id : ids)
        if (HWND control = ::GetDlgItem(browser, id)) ::InvalidateRect(control, nullptr, TRUE);
}

}  // namespace

// The one state object is made on the first call and shared by all callers through the reference.
cl_component_preview_state& component_preview_state() {
    static cl_component_preview_state state;
    return state;
}

// Each row is the control id, then the horizontal and vertical angle in whole degrees.
// run_preview_state_command searches it by id, so the rows may stand in any order.
const preview_view_button preview_view_buttons[7] = {
    {31046, 45, -45}, {31045, -45, -45}, {31047, 0, -90}, {31050, 90, 0},
    {31048, -90, 0},  {31042, 0, 0},     {31049, 180, 0},
};

void view_angles_from_camera(const float direction[3], const float up[3], int& h, int& v) {
    const double dx = direction[0], dy = direction[1], dz = direction[2];
    double hd, vd;
    if (dx != 0 || dy != 0) {
        // Subtracting 90 makes a camera that looks along +y the zero heading. A direction of (1,
        // 1, 0) has a bearing of 45 and so gives h -45.
        hd = std::atan2(dy, dx) * degrees_per_radian_cpps - 90;
        vd = std::atan2(dz, std::sqrt(dx * dx + dy * dy)) * degrees_per_radian_cpps;
    } else {
        // A vertical direction has no bearing of its own, so the up vector supplies it. With up
        // along +y, h is 0 and v is -90, the same pair as button 31047.
        hd = std::atan2(static_cast<double>(up[1]), static_cast<double>(up[0])) * degrees_per_radian_cpps - 90;
        vd = -90;
    }
    h = static_cast<int>(std::trunc(hd));
    v = static_cast<int>(std::trunc(vd));
    if (v >= 90) v -= 360 * static_cast<int>(std::floor((v + 270) / 360.0));
    else if (v < -270) v += 360 * (static_cast<int>(std::floor((-271 - v) / 360.0)) + 1);
    // The bearing minus 90 can reach down to -270, so low values are wrapped by a full turn.
    // Direction (-1, -1, 0) gives -135 - 90 = -225, which becomes 135.
    if (h >= 180) h -= 360 * static_cast<int>(std::floor((h + 180) / 360.0));
    else if (h < -180) h += 360 * (static_cast<int>(std::floor((-181 - h) / 360.0)) + 1);
}

void draw_place_compass(const DRAWITEMSTRUCT* draw, CDC* dc) {
    RECT r = draw->rcItem;
    // The drawing area is made square from the control's height, starting at its left edge.
    r.right = r.left + (r.bottom - r.top);
    dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
    // Draws two sides of the box from the bottom left to the top right corner, by way of the top
    // left when upper is set and of the bottom right otherwise. Calling it twice with a dark and a
    // light colour gives the sunken edge.
    auto corner_lines = [dc](const RECT& box, COLORREF colour, bool upper) {
        CPen pen(PS_SOLID, 1, colour);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(box.left, box.bottom - 1);
        if (upper) {
            dc->LineTo(box.left, box.top);
        } else {
            dc->LineTo(box.right - 1, box.bottom - 1);
        }
        dc->LineTo(box.right - 1, box.top);
        dc->SelectObject(old);
    };
    ::InflateRect(&r, -1, -1);
    corner_lines(r, ::GetSysColor(COLOR_BTNSHADOW), true);
    corner_lines(r, ::GetSysColor(COLOR_WINDOW), false);
    ::InflateRect(&r, -1, -1);
    corner_lines(r, ::GetSysColor(COLOR_WINDOWFRAME), true);
    ::InflateRect(&r, -4, -4);
    // A COLORREF keeps blue in its high byte, so this value is pure blue.
    CPen ring(PS_SOLID, 2, 0xFF0000);
    CPen* old_pen = dc->SelectObject(&ring);
    // With the null brush the ellipse is only outlined and the button face stays visible inside
    // it.
    CGdiObject* old_brush = dc->SelectStockObject(NULL_BRUSH);
    dc->Ellipse(&r);
    dc->SelectObject(old_pen);
    dc->SelectObject(old_brush);
    // What lies beside the selection would be drawn from the place-adjacent view, which is never made.
}

bool is_place_compass_hit(const RECT& client, POINT point) {
    const int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
    // In a client area of 60 by 60 the centre is (30, 30). A click at (50, 30) is 20 pixels away
    // and hits, while one at (35, 30) is only 5 away and misses.
    const double distance = std::hypot(point.x - cx, point.y - cy);
    return distance <= (client.right - client.left) / 2.0 && distance >= 13;
}

bool run_preview_state_command(int id, HWND browser) {
    auto& record = component_preview_state().component_preview_record;
    for (const auto& button : preview_view_buttons) {
        if (button.id != id) continue;
        record.view_angle_h = button.angle_h;
        record.view_angle_v = button.angle_v;
        return true;
    }
    switch (id) {
    case 31068: case 31069: case 31070: case 31071:
        // The four ids are consecutive, so the difference is the mode itself: 31070 gives 2. All
        // four buttons are repainted because the one chosen before changes its look too.
        record.stacking_mode = id - 31068;
        redraw_cpps(browser, {31068, 31069, 31070, 31071});
        return true;
    case 31056:
        record.wire = !record.wire;
        redraw_cpps(browser, {31056});
        return true;
    case 31057:
        record.plus = !record.plus;
        redraw_cpps(browser, {31056, 31057});
        return true;
    case 31052: case 31053: case 31054: case 31055: case 31039:
        // Rotation, camera angles, placing beside the selection and the compass need the view.
        return true;
    case 31058:
        return true;
    default: return false;
    }
}

}  // namespace zln
