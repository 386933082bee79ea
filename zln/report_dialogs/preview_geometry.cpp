// The preview geometry store: triangles and lines in normal and marked lists, with their texture look-up
// and the colour cap of normal geometry.
#include "zln/report_dialogs/preview_geometry.h"

namespace zln {
namespace {

// A COLORREF holds red in the lowest byte, then green, then blue, so the shifts used are 0, 8 and
// 16.
unsigned char channel(COLORREF colour, int shift) { return static_cast<unsigned char>((colour >> shift) & 0xFF); }

}  // namespace

// The members start at their defaults, so the assignment finds no back side to reuse and makes a
// new one if the other has it.
cl_preview_triangle::cl_preview_triangle(const cl_preview_triangle& other) { *this = other; }

// Written out by hand because the owned back side cannot be copied by default. A member added to
// the class must be added here too, or copies will lose it.
cl_preview_triangle& cl_preview_triangle::operator=(const cl_preview_triangle& other) {
    if (this == &other) return *this;
    colour = other.colour;
    front_texture = other.front_texture;
    front_texture_coordinates = other.front_texture_coordinates;
    if (!other.back_side) {
        back_side.reset();
    } else if (back_side) {
        *back_side = *other.back_side;
    } else {
        // The other back side is cloned, never shared; one that is already here is overwritten in
        // place instead.
        back_side = std::make_unique<cl_preview_back_side>(*other.back_side);
    }
    points = other.points;
    normals = other.normals;
    flags = other.flags;
    flag_bytes = other.flag_bytes;
    return *this;
}

fpt cl_preview_triangle::get_centre() const {
    fpt c;
    // A third of each vertex is added up, which relies on a new point starting at zero.
    for (const fpt& p : points) {
        c.x += p.x / 3;
        c.y += p.y / 3;
        c.z += p.z / 3;
    }
    return c;
}

fpt cl_preview_line::get_centre() const {
    return {(point1.x + point2.x) / 2, (point1.y + point2.y) / 2, (point1.z + point2.z) / 2};
}

COLORREF capped_preview_colour(COLORREF colour) {
    unsigned char r = channel(colour, 0), g = channel(colour, 8), b = channel(colour, 16);
    // One channel at 225 or below is enough to leave the colour alone, so a full yellow (255, 255,
    // 0) stays as it is.
    if (r <= 225 || g <= 225 || b <= 225) return colour;
    // The product is worked out as an int, so 255 x 225 does not overflow the byte. White goes
    // from 255 to 225, and 226 goes to 199 because the division drops the fraction.
    auto scaled = [](unsigned char c) { return static_cast<COLORREF>(c * 225 / 255); };
    return scaled(r) | (scaled(g) << 8) | (scaled(b) << 16);
}

// The match is exact and the first of equal names wins. Nothing is added for an unknown name, so
// texture_names must be filled before the faces that use it are stored.
texture_reference cl_preview_geometry_store::find_texture(const std::string& name) const {
    for (std::size_t i = 0; i < texture_names.size(); ++i)
        if (texture_names[i] == name) return i;
    return std::nullopt;
}

std::string cl_preview_geometry_store::texture_name(const texture_reference& texture) const {
    // A position past the end of the list also gives an empty name.
    return texture && *texture < texture_names.size() ? texture_names[*texture] : std::string();
}

void cl_preview_geometry_store::store_face(const cl_preview_face_record& record) {
    cl_preview_triangle triangle;
    // Marked geometry keeps its exact colour; only the normal kind is capped.
    triangle.colour = record.marked ? record.colour : capped_preview_colour(record.colour);
    triangle.flags = record.flags;
    triangle.flag_bytes[0] = record.flag_byte;
    for (int i = 0; i < 3; ++i) {
        triangle.points[i] = record.points[i];
        triangle.normals[i] = record.normals[i];
        // Works on the stored copy; the record's normal stays as it was passed.
        triangle.normals[i].make_unit(1.0);
    }
    if (!record.front_texture_name.empty()) {
        triangle.front_texture = find_texture(record.front_texture_name);
        // The coordinates are kept even when the name was not found and the reference is empty.
        triangle.front_texture_coordinates = record.front_texture_coordinates;
    }
    if (record.has_back_side) {
        triangle.back_side = std::make_unique<cl_preview_back_side>();
        triangle.back_side->back_flag = record.back_flag;
        if (!record.back_texture_name.empty()) triangle.back_side->back_texture = find_texture(record.back_texture_name);
        triangle.back_side->back_texture_coordinates = record.back_texture_coordinates;
    }
    // The record's separate flag_byte took place 0 above, so its two flag_bytes move up by one, to
    // places 1 and 2.
    triangle.flag_bytes[1] = record.flag_bytes[0];
    triangle.flag_bytes[2] = record.flag_bytes[1];
    if (record.marked) {
        marked_triangles.push_back(std::move(triangle));
    } else {
        // The copy has to come first: the move on the next line takes the back side out of the
        // local triangle.
        triangles_copy.push_back(triangle);
        triangles.push_back(std::move(triangle));
    }
}

void cl_preview_geometry_store::add_face(bool marked, const fpt vertices[3], const fpt normals[3], COLORREF colour,
                                         int flags) {
    // Textures and back side are not set, so store_face leaves both empty on the triangle.
    cl_preview_face_record record;
    record.marked = marked;
    for (int i = 0; i < 3; ++i) {
        record.points[i] = vertices[i];
        record.normals[i] = normals[i];
    }
    record.colour = colour;
    record.flags = flags;
    store_face(record);
}

void cl_preview_geometry_store::add_triangle(const fpt vertices[3], const fpt normals[3], COLORREF colour, int flags) {
    add_face(false, vertices, normals, colour, flags);
}

void cl_preview_geometry_store::add_marked_triangle(const fpt vertices[3], const fpt normals[3], COLORREF colour,
                                                    int flags) {
    add_face(true, vertices, normals, colour, flags);
}

void cl_preview_geometry_store::add_line(const fpt& from, const fpt& to, int colour) {
    cl_preview_line line;
    line.point1 = from;
    line.point2 = to;
    line.colour = capped_preview_colour(static_cast<COLORREF>(colour));
    lines_copy.push_back(line);
    lines.push_back(line);
}

void cl_preview_geometry_store::add_marked_line(const fpt& from, const fpt& to, int colour) {
    cl_preview_line line;
    line.point1 = from;
    line.point2 = to;
    line.colour = static_cast<COLORREF>(colour);
    // Marked lines have no second list, unlike the normal ones.
    marked_lines.push_back(line);
}

std::unique_ptr<cl_preview_geometry_store>& preview_geometry_slot() {
    // Created on the first call, so the slot can be used while the library is still loading,
    // whatever the order of its other statics.
    static std::unique_ptr<cl_preview_geometry_store> slot;
    return slot;
}

void connect_preview_geometry_slot() {
    // The slot is emptied even when the hook turns out to be taken and the function returns early.
    preview_geometry_slot().reset();
    auto& hooks = get_component_browser_hooks();
    if (hooks.current_preview_view) return;
    // The hook looks into the slot at each call, so a store put there later is found without
    // connecting again, and an empty slot gives null.
    hooks.current_preview_view = []() -> cl_component_preview_view* { return preview_geometry_slot().get(); };
}

}  // namespace zln
