// The model's materials read for the browser's "In Model" list and for the application material
// array, over the sample model "materials" of the simulated host.
#include <filesystem>
#include <fstream>

#include "extension/tarn_plan_app.h"
#include "material_browser_fixture.h"
#include "ruby_code.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/materials/app_material_array.h"
#include "zln/materials/model_materials.h"

namespace {

namespace fs = std::filesystem;

// Helpers for checking a material list as text or one entry at a time. The sample model brings
// Brick, Glass, Chrome and Lamp in that order, and several tests below count on those positions.
class model_materials_test : public zln_test::material_model_fixture {
protected:

    // Starts from an empty list on every call, so a result holds nothing from an earlier read.
    // View mode 0 is the plain list; view mode 1 also writes the thumbnail files.
    std::vector<zln::cl_material_libtree_material> read(int view_mode, const std::string& filter) {
        std::vector<zln::cl_material_libtree_material> list;
        zln::fill_model_materials_array(list, view_mode, filter);
        return list;
    }
    // Joins with commas and no trailing one, so a single comparison checks both the selection and
    // the order. An empty list gives "".
    static std::string names(const std::vector<zln::cl_material_libtree_material>& list) {
        std::string out;
        for (const auto& m : list) out += (out.empty() ? "" : ",") + m.name;
        return out;
    }
    // The reference points into the caller's list and dies when that list is reassigned or
    // destroyed. A missing name throws, which fails the test instead of reading a wrong entry.
    static const zln::cl_material_libtree_material& named(const std::vector<zln::cl_material_libtree_material>& list,
                                                          const std::string& name) {
        for (const auto& m : list)
            if (m.name == name) return m;
        throw std::runtime_error("no material " + name);
    }
};

TEST_F(model_materials_test, each_class_filter_keeps_its_materials) {
    // "All" and the empty filter keep the default entry; an unknown filter keeps the four model
    // materials but drops it.
    const std::pair<const char*, const char*> cases[] = {
        {"All", "*Default Material,Brick,Glass,Chrome,Lamp"},
        {"", "*Default Material,Brick,Glass,Chrome,Lamp"},
        {"Reflective", "Chrome"},
        {"Illuminated", "Chrome"},
        {"Self Glow", "Lamp"},
        {"Transparent", "Glass"},  // alpha 0.999
        {"Translucent", "Glass"},
        {"Edited", "Chrome"},
        {"Anything else", "Brick,Glass,Chrome,Lamp"},
    };
    for (const auto& [filter, expected] : cases) EXPECT_EQ(expected, names(read(0, filter))) << filter;
}

TEST_F(model_materials_test, entries_carry_the_renderer_values_and_a_positive_ior) {
    auto list = read(0, "All");
    const auto& standard = list.front();
    EXPECT_EQ("*Default Material", standard.file_name);
    EXPECT_EQ("Texture: 1  x  1", standard.info_text);
    EXPECT_EQ(0xFFFFFFu, standard.color);  // the model's front face colour
    EXPECT_DOUBLE_EQ(1.5, named(list, "Brick").ior);
    // An index of refraction that is zero, negative or absent is replaced by 1.3; Brick's 1.5
    // passes through as it is.
    EXPECT_DOUBLE_EQ(1.3, named(list, "Glass").ior);   // 0
    EXPECT_DOUBLE_EQ(1.3, named(list, "Lamp").ior);    // below 0
    EXPECT_DOUBLE_EQ(1.3, named(list, "Chrome").ior);  // missing
    const auto& chrome = named(list, "Chrome");
    // The glow factor 0.5 is scaled by 1700, giving 850.
    EXPECT_DOUBLE_EQ(0.5 * 1700, chrome.glow_power);
    EXPECT_EQ(3, chrome.light_channel);
    // Without an image the file name carries the colour as a decimal number: 180 + 180 * 256 + 180
    // * 65536 = 11842740.
    EXPECT_EQ(std::to_string(180 | 180 << 8 | 180 << 16), chrome.file_name);
    EXPECT_TRUE(chrome.is_model_material);
    EXPECT_EQ("Texture: 0  x  0", named(list, "Brick").info_text);  // list mode makes no image
    EXPECT_FALSE(named(list, "Brick").has_image);
}

TEST_F(model_materials_test, thumbnails_are_top_left_squares_written_as_jpeg) {
    std::string folder = zln::model_material_image_folder();
    // A leftover in a subfolder, put there before the read, shows that the read clears the image
    // folder with its subfolders.
    fs::create_directories(folder + "/old");
    std::ofstream(folder + "/old/stale.png") << "x";
    auto list = read(1, "All");
    const auto& brick = named(list, "Brick");
    EXPECT_EQ(folder + "/Brick.png", brick.file_name);
    EXPECT_TRUE(brick.has_image);
    EXPECT_EQ("Texture: 300  x  200", brick.info_text);
    EXPECT_FALSE(fs::exists(folder + "/old/stale.png"));
    std::ifstream in(brick.file_name, std::ios::binary);
    // Zeroed first, so a file that is missing or too short fails the two comparisons below.
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ('\xFF', magic[0]) << "JPEG data under the .png name";
    EXPECT_EQ('\xD8', magic[1]);
    zln::cl_ximage image(brick.file_name);
    // The side is the shorter edge of the 300 x 200 texture, so columns 0 to 199 remain and the
    // red third, from column 200, is gone.
    ASSERT_EQ(200, image.width());
    ASSERT_EQ(200, image.height());
    auto right_edge = image.pixel_color(199, 100, false);  // the texture's right third is red: cut off
    // JPEG is lossy, so the colours are checked against bounds and not exact values.
    EXPECT_LT(right_edge.red, 60);
    EXPECT_GT(right_edge.green, 120);
    EXPECT_FALSE(named(list, "Glass").has_image) << "only textured materials get an image";

    // Colourised: the image turns toward the material colour.
    zln::global_variables().set_global_bool("bff_matl_is_colorized", true, 0);
    // A COLORREF keeps red in its low byte, so 0x0000FF is pure red.
    zln::set_global_COLORREF_value("clu_material_color", 0x0000FF, 0);
    // The new read replaces the list's contents, so the reference brick must not be used from here
    // on.
    list = read(1, "All");
    zln::global_variables().set_global_bool("bff_matl_is_colorized", false, 0);
    zln::cl_ximage colourised(named(list, "Brick").file_name);
    auto pixel = colourised.pixel_color(100, 100, false);
    EXPECT_GT(pixel.red, pixel.green);
}

TEST_F(model_materials_test, odd_names_reach_ruby_unchanged_and_thumbnails_stay_in_the_folder) {
    // Both materials borrow Brick's texture because an untextured one would get no image. In Ruby,
    // \#{1} keeps the characters #{1} as text instead of inserting a 1.
    zln_test::ruby(R"(m = Sketchup.active_model.materials
        ["O'Brien \"x\" \#{1}", '../up'].each { |n| m.add(n).texture = m['Brick'].texture })");
    std::string folder = zln::model_material_image_folder();
    auto list = read(1, "All");
    // Ruby's inspect writes the backslash before #{ again, so this text stands for the unescaped
    // name used in the loop below.
    EXPECT_EQ(R"(["Brick", "O'Brien \"x\" \#{1}", "../up"])",
              zln_test::ruby_text("ExtensionScripts.calls.select { |c| c[0] == :rb_save_image_for_model_material }"
                                  ".map { |c| c[1] }.inspect"));
    for (const char* name : {"O'Brien \"x\" #{1}", "../up"}) {
        const auto& m = named(list, name);
        EXPECT_EQ(fs::path(folder), fs::path(m.file_name).parent_path()) << name;
        EXPECT_TRUE(fs::exists(m.file_name)) << name;
    }
    // This is where "../up" with ".png" added would land if the name were joined to the folder
    // unchanged.
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path() / "up.png"));
}

TEST_F(model_materials_test, a_model_without_materials_gives_only_the_default_entry) {
    // The default entry needs an open model but no materials; once the model is closed, even that
    // entry is gone.
    zln_test::ruby("HostSim.load_model('untitled')");
    EXPECT_EQ("*Default Material", names(read(0, "All")));
    EXPECT_EQ("", names(read(0, "Reflective")));
    zln_test::ruby("HostSim.close_model") ;
    EXPECT_EQ("", names(read(0, "All"))) << "no model: nothing";
}

TEST_F(model_materials_test, copying_into_a_node_answers_the_last_match) {
    browser.libtree_data.items.push_back({"In Model", 0, {}});
    browser.model_material_list = read(0, "All");
    // The list is now default, Brick, Glass, Chrome, Lamp, Glass, so the name matches at 2 and at
    // 5 and the later index wins.
    browser.model_material_list.push_back(browser.model_material_list[2]);  // a second "Glass"
    EXPECT_EQ(5, browser.copy_model_materials_to_group(0, "Glass"));
    EXPECT_EQ(5, browser.libtree_data.current_material_index);
    // The node receives the whole list, not just the matching materials.
    EXPECT_EQ(6u, browser.libtree_data.items[0].materials.size());
    EXPECT_EQ(-1, browser.copy_model_materials_to_group(0, "Nothing"));
    EXPECT_EQ(5, browser.libtree_data.current_material_index) << "no match leaves it";
    // Only node 0 exists, so 1 is the first index past the end.
    EXPECT_THROW(browser.copy_model_materials_to_group(1, "Glass"), std::invalid_argument);
    EXPECT_THROW(browser.copy_model_materials_to_group(-1, "Glass"), std::invalid_argument);
}

TEST_F(model_materials_test, the_application_material_array_holds_every_material) {
    zln::fill_wizard_app_materials_array();
    auto& array = zln::application_material_array();
    // The default entry is not in this array, so Brick, Glass, Chrome and Lamp sit at 0 to 3 and
    // at(4) below must throw.
    ASSERT_EQ(4, array.count());
    const auto& brick = array.at(0);
    EXPECT_EQ("Width: 300 Height: 200", brick.size_text);
    EXPECT_EQ(1, brick.material_type);
    EXPECT_EQ(0x146E28u, brick.average_color);
    EXPECT_EQ(300, brick.texture_width_int);
    EXPECT_TRUE(brick.uniq_mat_name.empty() && brick.orig_mat_name.empty() && brick.tlk_indices.empty());
    EXPECT_EQ(1, array.at(1).use_alpha);
    // Transparency is 1 minus the alpha of 0.999; the subtraction is not exact in binary, hence
    // the tolerance.
    EXPECT_NEAR(0.001, array.at(1).material_properties.transparency, 1e-9);
    EXPECT_DOUBLE_EQ(0.8, array.at(2).material_properties.highlight_intensity);
    EXPECT_EQ(0xFFFFFFu, array.at(1).average_color) << "no texture: white";
    EXPECT_EQ(2, array.name_to_index.at("Chrome"));
    EXPECT_TRUE(array.tlk_table.empty());
    EXPECT_TRUE(capture.has_line("illumination_factor: 0.5"));
    EXPECT_THROW(array.at(4), std::invalid_argument);
}

TEST_F(model_materials_test, cross_references_outside_the_array_are_refused) {
    zln::cl_app_material_array array;
    zln::cl_material_info info;
    // The first pass turns %25 into %, leaving "A%41"; the second turns %41 into A.
    info.name = "A%2541";  // decoded twice: "AA"
    info.tlk_indices = {3, -1};
    EXPECT_EQ(0, array.add_app_material(info));
    EXPECT_EQ(0, array.name_to_index.at("AA"));
    // Index 3 grows the table to entries 0 to 3, while -1 adds nothing.
    ASSERT_EQ(4u, array.tlk_table.size());
    EXPECT_EQ(0, array.tlk_table[3].apm_index);
    EXPECT_EQ("add_app_material", array.tlk_table[3].source);
    // With one material stored, the only valid index is 0. Index 1 is reported, and entry 1 keeps
    // the -1 it got when the table grew.
    array.set_TLK_to_APM_cross_reference(1, 1, "test");
    EXPECT_EQ(4, capture.error_kind("APM_mat_index out of range: 1 (1)"));
    EXPECT_EQ(-1, array.tlk_table[1].apm_index) << "no change";
    array.clear();
    EXPECT_EQ(0, array.count());
    EXPECT_TRUE(array.name_to_index.empty());
}

}  // namespace
