#pragma once
// The preview geometry store: the triangles and lines that the Ruby side sends for a selection of the
// model, so that a component preview can show what is selected and place components beside it. Normal
// geometry is the model, marked geometry the highlighted selection; the store's marked mode tells the
// Ruby methods which kind they add. One process-wide slot holds the store; it starts empty, and while it
// is empty the geometry the Ruby side sends is dropped.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/win_types.h"
#include "zln/components/component_browser_link.h"
#include "zln/foundation/text/fpt.h"

namespace zln {

// One stored item.
class cl_preview_geometry {
public:
    virtual ~cl_preview_geometry() = default;
    virtual fpt get_centre() const = 0;
};

// A texture as stored with a triangle: the position of its name in the store's texture-name list, so
// the reference stays good however that list grows.
using texture_reference = std::optional<std::size_t>;

struct cl_preview_back_side {
    int back_flag = 0;
    texture_reference back_texture;
    std::array<double, 6> back_texture_coordinates{};
};

class cl_preview_triangle : public cl_preview_geometry {
public:
    cl_preview_triangle() = default;
    // Copies deep-copy the back side.
    cl_preview_triangle(const cl_preview_triangle& other);
    cl_preview_triangle& operator=(const cl_preview_triangle& other);
    cl_preview_triangle(cl_preview_triangle&&) noexcept = default;
    cl_preview_triangle& operator=(cl_preview_triangle&&) noexcept = default;

    // The mean of the three vertices.
    fpt get_centre() const override;

    COLORREF colour = 0;
    texture_reference front_texture;
    std::array<double, 6> front_texture_coordinates{};
    std::unique_ptr<cl_preview_back_side> back_side;  // null when the triangle has none
    std::array<fpt, 3> points{};
    std::array<fpt, 3> normals{};
    int flags = 0;
    std::array<unsigned char, 3> flag_bytes{};
};

class cl_preview_line : public cl_preview_geometry {
public:
    // The midpoint of the two points.
    fpt get_centre() const override;

    fpt point1;
    fpt point2;
    COLORREF colour = 0;
    std::array<unsigned char, 2> flag_bytes{};
};

// What one triangle addition carries; a new record is empty.
struct cl_preview_face_record {
    bool marked = false;
    std::array<fpt, 3> points{};
    std::array<fpt, 3> normals{};
    int flags = 0;
    unsigned char flag_byte = 0;
    COLORREF colour = 0;
    std::string front_texture_name;
    std::array<double, 6> front_texture_coordinates{1, 0, 1, 0, 1, 0};
    bool has_back_side = false;
    int back_flag = 0;
    std::string back_texture_name;
    std::array<double, 6> back_texture_coordinates{1, 0, 1, 0, 1, 0};
    std::array<unsigned char, 2> flag_bytes{};
};

class cl_preview_geometry_store : public cl_component_preview_view {
public:
    bool is_marked_mode() const override { return marked_mode; }
    void add_triangle(const fpt vertices[3], const fpt normals[3], COLORREF colour, int flags) override;
    void add_marked_triangle(const fpt vertices[3], const fpt normals[3], COLORREF colour, int flags) override;
    // The int argument is the line's colour.
    void add_line(const fpt& from, const fpt& to, int colour) override;
    void add_marked_line(const fpt& from, const fpt& to, int colour) override;

    // Stores a triangle built from the record, in the marked or the normal lists.
    void store_face(const cl_preview_face_record& record);
    // The name a texture reference points to; empty for none.
    std::string texture_name(const texture_reference& texture) const;

    std::vector<cl_preview_triangle> triangles;
    std::vector<cl_preview_line> lines;
    std::vector<std::string> texture_names;
    std::vector<cl_preview_triangle> marked_triangles;
    std::vector<cl_preview_line> marked_lines;
    std::vector<cl_preview_triangle> triangles_copy;  // filled together with triangles
    std::vector<cl_preview_line> lines_copy;          // filled together with lines
    fpt extents;
    double angle = 0;
    bool marked_mode = false;

private:
    void add_face(bool marked, const fpt vertices[3], const fpt normals[3], COLORREF colour, int flags);
    texture_reference find_texture(const std::string& name) const;
};

// Normal geometry near white is toned down to stay visible on a white background: when all three channels
// exceed 225, each becomes channel x 225 / 255.
COLORREF capped_preview_colour(COLORREF colour);

// The process-wide slot of the store; empty until something fills it.
std::unique_ptr<cl_preview_geometry_store>& preview_geometry_slot();

// Lets the report methods reach the store through the component-preview hook, unless the component
// browser has filled that hook already. Called once when the library is loaded.
void connect_preview_geometry_slot();

}  // namespace zln
