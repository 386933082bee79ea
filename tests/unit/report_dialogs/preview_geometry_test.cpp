// The preview geometry store: the colour cap of normal geometry, unit normals, texture look-up, the
// copy lists, deep copies of the back side, and the Ruby methods that fill it through the slot.
#include <gtest/gtest.h>

#include "bridge/bridge_fixture.h"
#include "zln/components/component_browser_link.h"
#include "zln/report_dialogs/preview_geometry.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"

namespace zln {
namespace {

// A right triangle with legs of 3, so its centroid is (1, 1, 0) and the midpoint of the edge from
// corner 1 to corner 2 has x = 1.5; the centre checks further down rest on these numbers.
const fpt corners[3] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};
// Lengths 2, 5 and 0: two normals that must be scaled down and one that cannot be divided by its
// length.
const fpt up[3] = {{0, 0, 2}, {0, 0, 5}, {0, 0, 0}};

TEST(preview_geometry, normal_geometry_near_white_is_toned_down_and_marked_geometry_is_kept) {
    struct row {
        COLORREF in, normal;
    };
    // The second and third rows differ by one step of blue, which pins the boundary: 226 is toned
    // down, 225 is kept. The toned values fit a scale of 225/255 on each channel, so 255 gives 225
    // and 226 gives 199.4, stored as 199.
    for (const row& r : {row{RGB(255, 255, 255), RGB(225, 225, 225)}, row{RGB(255, 255, 226), RGB(225, 225, 199)},
                         row{RGB(255, 255, 225), RGB(255, 255, 225)}, row{RGB(10, 20, 30), RGB(10, 20, 30)}}) {
        // A fresh store for each row, so index 0 below is that row's item.
        cl_preview_geometry_store store;
        store.add_triangle(corners, up, r.in, 0);
        store.add_marked_triangle(corners, up, r.in, 0);
        store.add_line(corners[0], corners[1], static_cast<int>(r.in));
        store.add_marked_line(corners[0], corners[1], static_cast<int>(r.in));
        EXPECT_EQ(r.normal, store.triangles[0].colour) << std::hex << r.in;
        EXPECT_EQ(r.normal, store.lines[0].colour) << std::hex << r.in;
        EXPECT_EQ(r.in, store.marked_triangles[0].colour);
        EXPECT_EQ(r.in, store.marked_lines[0].colour);
    }
}

TEST(preview_geometry, normal_items_go_to_their_list_and_its_copy_marked_items_to_the_marked_lists) {
    cl_preview_geometry_store store;
    store.add_triangle(corners, up, 0, 7);
    store.add_line(corners[1], corners[2], 0);
    store.add_marked_triangle(corners, up, 0, 0);
    // ASSERT rather than EXPECT, because the checks below index element 0 of both lists and must
    // not run on an empty one.
    ASSERT_EQ(1u, store.triangles.size());
    ASSERT_EQ(1u, store.triangles_copy.size());
    EXPECT_EQ(1u, store.lines.size());
    EXPECT_EQ(1u, store.lines_copy.size());
    EXPECT_EQ(1u, store.marked_triangles.size());
    EXPECT_TRUE(store.marked_lines.empty());
    EXPECT_EQ(7, store.triangles_copy[0].flags);
    // Normals are unit length; a zero normal stays zero.
    EXPECT_DOUBLE_EQ(1.0, store.triangles[0].normals[0].z);
    EXPECT_DOUBLE_EQ(1.0, store.triangles[0].normals[1].z);
    // Dividing by a zero length would give NaN, which fails this comparison.
    EXPECT_DOUBLE_EQ(0.0, store.triangles[0].normals[2].z);
    // The mean of the corners: x is (0 + 3 + 0) / 3 = 1, and y likewise.
    fpt centre = store.triangles[0].get_centre();
    EXPECT_DOUBLE_EQ(1.0, centre.x);
    EXPECT_DOUBLE_EQ(1.0, centre.y);
    EXPECT_DOUBLE_EQ(1.5, store.lines[0].get_centre().x);
}

TEST(preview_geometry, textures_are_found_by_name_and_stay_found_as_the_name_list_grows) {
    cl_preview_geometry_store store;
    store.texture_names = {"brick", "wood"};
    cl_preview_face_record known;
    known.front_texture_name = "wood";
    known.front_texture_coordinates = {0.5, 0.25, 1, 1, 0, 0};
    known.has_back_side = true;
    known.back_flag = 3;
    known.back_texture_name = "brick";
    store.store_face(known);
    cl_preview_face_record unknown;
    unknown.front_texture_name = "glass";
    unknown.front_texture_coordinates = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    store.store_face(unknown);
    // Growing the list this far makes contiguous storage move its strings, so a triangle that kept
    // a pointer or reference to its name would dangle by the time the look-ups below run.
    for (int i = 0; i < 1000; ++i) store.texture_names.push_back("t" + std::to_string(i));

    const cl_preview_triangle& first = store.triangles[0];
    EXPECT_EQ("wood", store.texture_name(first.front_texture));
    ASSERT_NE(nullptr, first.back_side);
    EXPECT_EQ("brick", store.texture_name(first.back_side->back_texture));
    EXPECT_EQ(3, first.back_side->back_flag);
    EXPECT_EQ(0.25, first.front_texture_coordinates[1]);
    const cl_preview_triangle& second = store.triangles[1];
    // A name absent from the list is no error: the face is still stored, with an empty optional
    // for its texture.
    EXPECT_FALSE(second.front_texture.has_value());
    EXPECT_EQ(0.6, second.front_texture_coordinates[5]) << "the coordinates are copied without a texture";
    EXPECT_EQ(nullptr, second.back_side);
}

TEST(preview_geometry, copies_carry_their_own_back_side_both_ways) {
    cl_preview_triangle with_back;
    with_back.back_side = std::make_unique<cl_preview_back_side>();
    with_back.back_side->back_flag = 9;
    cl_preview_triangle without_back;
    without_back.colour = 5;

    cl_preview_triangle copy(with_back);
    ASSERT_NE(nullptr, copy.back_side);
    // Each triangle owns its back side through a unique_ptr, so a shared address would be deleted
    // twice.
    EXPECT_NE(with_back.back_side.get(), copy.back_side.get());
    EXPECT_EQ(9, copy.back_side->back_flag);
    // Assignment over a target that already has a back side, from a source without one; the next
    // assignment goes the other way.
    copy = without_back;
    EXPECT_EQ(nullptr, copy.back_side) << "the target's back side goes when the source has none";
    EXPECT_EQ(5u, copy.colour);
    copy = with_back;
    ASSERT_NE(nullptr, copy.back_side);
    // Changing the source after the copy shows that the copy holds its own 9.
    with_back.back_side->back_flag = 1;
    EXPECT_EQ(9, copy.back_side->back_flag) << "a deep copy";
    cl_preview_triangle existing(with_back);
    // Both sides have a back side here, and the source's flag is 1 by now.
    existing = with_back;
    EXPECT_EQ(1, existing.back_side->back_flag);
}

class preview_geometry_from_ruby : public bridge_test {
protected:
    void SetUp() override {
        bridge_test::SetUp();
        saved_hooks = get_component_browser_hooks();
        // The hooks are shared by the whole process, so each test starts from blank ones and
        // TearDown puts the saved ones back.
        get_component_browser_hooks() = component_browser_hooks{};
        connect_preview_geometry_slot();
    }
    void TearDown() override {
        // The slot outlives the test; a store left in it would break the next test that expects it
        // empty.
        preview_geometry_slot().reset();
        get_component_browser_hooks() = saved_hooks;
        bridge_test::TearDown();
    }
    component_browser_hooks saved_hooks;
};

// The Ruby methods' bodies, called as Ruby calls them.
void send_face_and_edge(long colour) {
    VALUE start[] = {Qnil};
    dll_call_start_new_face(Qnil, start);
    for (int i = 0; i < 3; ++i) {
        // Position first, then the normal: the vertices are (0, 0, 0), (1, 0, 0) and (2, 0, 1),
        // all with normal (0, 0, 1).
        VALUE vertex[] = {INT2FIX(i), INT2FIX(0), INT2FIX(i == 2 ? 1 : 0), INT2FIX(0), INT2FIX(0), INT2FIX(1)};
        dll_call_add_vertex_and_normal(Qnil, vertex);
    }
    VALUE face[] = {LONG2NUM(colour)};
    // Ruby gets true even when the slot is empty and the face is dropped, so the result does not
    // tell whether anything was stored.
    EXPECT_EQ(Qtrue, dll_call_add_face(Qnil, face));
    VALUE edge[] = {INT2FIX(0), INT2FIX(0), INT2FIX(0), INT2FIX(1), INT2FIX(1), INT2FIX(1)};
    EXPECT_EQ(Qtrue, dll_call_add_edge(Qnil, edge));
}

TEST_F(preview_geometry_from_ruby, faces_and_edges_are_dropped_while_the_slot_is_empty_and_stored_once_it_holds_a_store) {
    send_face_and_edge(0xFFFFFF);
    EXPECT_EQ(nullptr, preview_geometry_slot());

    preview_geometry_slot() = std::make_unique<cl_preview_geometry_store>();
    send_face_and_edge(0xFFFFFF);
    cl_preview_geometry_store& store = *preview_geometry_slot();
    ASSERT_EQ(1u, store.triangles.size());
    EXPECT_EQ(RGB(225, 225, 225), store.triangles[0].colour);
    EXPECT_EQ(1u, store.triangles_copy.size());
    EXPECT_EQ(1u, store.lines.size());
    EXPECT_EQ(1u, store.lines_copy.size());

    // The mode belongs to the store and sends both faces and edges to the marked lists, leaving
    // the normal counts at 1.
    store.marked_mode = true;
    send_face_and_edge(0x000080);
    EXPECT_EQ(1u, store.marked_triangles.size());
    EXPECT_EQ(1u, store.marked_lines.size());
    EXPECT_EQ(1u, store.triangles.size());
}

TEST_F(preview_geometry_from_ruby, a_browser_that_filled_the_hook_first_keeps_it) {
    cl_preview_geometry_store browser_view;
    get_component_browser_hooks().current_preview_view = [&browser_view]() -> cl_component_preview_view* {
        return &browser_view;
    };
    connect_preview_geometry_slot();
    // A second store sits in the slot, so a hook replaced by one that reads the slot would return
    // a different address below.
    preview_geometry_slot() = std::make_unique<cl_preview_geometry_store>();
    EXPECT_EQ(&browser_view, get_component_browser_hooks().current_preview_view());
}

}  // namespace
}  // namespace zln
