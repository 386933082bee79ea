// Material references as images: colour swatches with their transparency mark, and SketchUp material
// files read for their thumbnail, values and texture, handed to the extension's Ruby scripts.
#include <cstdlib>
#include <filesystem>

#include "extension/tarn_plan_app.h"
#include "material_browser_fixture.h"
#include "ruby_code.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/url_encoding.h"

namespace {

using zln::rgb_quad;

// Calls get_material_image and follows its result through each way it leaves the browser: the
// returned image, the global variables, the browser's own texts with the statics that show them,
// and the Ruby calls. The second argument asks for the image only; with false the call also fills
// the texts. The third is an index into current_material_list, or -1 for no entry.
// ExtensionScripts records each Ruby call in order, so a test clears it before the step it wants
// to look at.
class material_image_test : public zln_test::material_browser_fixture {
protected:
    void SetUp() override {
        // The scripts read the globals through the library's Ruby class, as in SketchUp.
        static bool class_defined = (zln::do_init_tarnplan("ZLN_Tarnplan"), true);
        (void)class_defined;
        material_browser_fixture::SetUp();
        zln_test::ruby("ExtensionScripts.clear");
    }

    static std::string fixture(const std::string& name) {
        return std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/materials/" + name;
    }
    // The temporary directory already ends in a separator, so the folder name is appended
    // directly.
    static std::string working_folder() { return zln::get_temporary_directory() + "ZLN_MATERIAL_IMAGES"; }
    static int global_int(const char* name) { return zln::get_global_int_value(name, 0, 0); }
    static std::string global_text(const char* name) { return zln::get_global_String_value(name, 0, 0); }
    static double global_double(const char* name) { return zln::get_global_double_value(name, 0, 0); }

    // The names of the Ruby functions called since the last clear, in order.
    static std::string ruby_calls() {
        // Evaluations of plain Ruby code are recorded as :rb_eval too; they are left out so that
        // only named script functions count.
        return zln_test::ruby_text("ExtensionScripts.calls.map(&:first).reject { |n| n == :rb_eval }.join(' ')");
    }
};

// rgb_quad stores blue first, while the arguments come in the usual order: bgr(255, 0, 0) gives
// blue 0, green 0, red 255. The fourth byte stays 0.
rgb_quad bgr(int red, int green, int blue) {
    return {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(red), 0};
}

TEST_F(material_image_test, colour_references_give_swatches_and_set_the_colour_globals) {
    // Three entries make indexes 0 to 2 valid, which puts index 7 in the last case out of range.
    browser.current_material_list.resize(3);
    browser.current_material_list[0].alpha = 0.85;
    browser.current_material_list[1].alpha = 0.95;
    struct swatch_case {
        const char* reference;
        int list_index;
        rgb_quad colour;        // everywhere but the mark
        rgb_quad lower_right;   // the pixel at the bottom-right corner
        int red, green, blue;   // the globals
    };
    // The reference is a decimal COLORREF with red in the lowest byte: 16711680 is 0xFF0000 and so
    // blue, 255 is red. Text that is no number, as "Brick", counts as 0, black. For 16514043
    // (0xFBFBFB) the lightened mark would be 255 - (255 - 251) / 3 = 254 in whole numbers, hardly
    // different from 251, so 15 is taken off and 239 remains.
    const swatch_case cases[] = {
        {"16711680", -1, bgr(0, 0, 255), bgr(0, 0, 255), 0, 0, 255},
        {"255", -1, bgr(255, 0, 0), bgr(255, 0, 0), 255, 0, 0},
        {"Brick", -1, bgr(0, 0, 0), bgr(0, 0, 0), 0, 0, 0},
        {"255", 0, bgr(255, 0, 0), bgr(255, 170, 170), 255, 0, 0},         // alpha 0.85: 255 - (255 - c) / 3
        {"255", 1, bgr(255, 0, 0), bgr(255, 0, 0), 255, 0, 0},             // alpha 0.95: no mark
        {"16514043", 0, bgr(251, 251, 251), bgr(239, 239, 239), 251, 251, 251},  // near white: 15 darker
        {"255", 7, bgr(255, 0, 0), bgr(255, 0, 0), 255, 0, 0},             // no such entry: no mark
    };
    for (const auto& c : cases) {
        std::string label = std::string(c.reference) + " at " + std::to_string(c.list_index);
        zln::cl_ximage image = browser.get_material_image(c.reference, true, c.list_index);
        ASSERT_EQ(256, image.width()) << label;
        ASSERT_EQ(256, image.height()) << label;
        // Rows count upward from the bottom, so y = 255 is the top row. The mark lies below the
        // diagonal that rises from the bottom left: (200, 198) has it, while (198, 200) and (1, 0)
        // keep the colour.
        EXPECT_EQ(c.colour, image.pixel_color(0, 255, false)) << label;  // top left
        EXPECT_EQ(c.colour, image.pixel_color(1, 0, false)) << label;    // x = y + 1 stays
        EXPECT_EQ(c.lower_right, image.pixel_color(255, 0, false)) << label;
        EXPECT_EQ(c.lower_right, image.pixel_color(200, 198, false)) << label;
        EXPECT_EQ(c.colour, image.pixel_color(198, 200, false)) << label;
        // The globals carry the plain colour even when the swatch has a mark: alpha 0.85 still
        // gives 255, 0, 0.
        EXPECT_EQ(c.red, global_int("iff_material_red")) << label;
        EXPECT_EQ(c.green, global_int("iff_material_grn")) << label;
        EXPECT_EQ(c.blue, global_int("iff_material_blu")) << label;
    }
    EXPECT_EQ("", ruby_calls()) << "a colour is not handed to Ruby";

    // Kept for looking at: the swatch of a transparent red, as a PNG.
    if (const char* keep = std::getenv("ZLN_KEEP_SWATCH_PNG"))
        browser.get_material_image("255", true, 0).save_file(keep, 0);
}

TEST_F(material_image_test, the_default_material_gives_the_default_swatch_and_black_globals) {
    // Starts from a value that is not 0, so that the black found afterwards must have been written
    // by the call.
    zln::set_global_int_value("iff_material_red", 9, 0);
    zln::cl_ximage image = browser.get_material_image("*Default Material", true, -1);
    ASSERT_TRUE(image.is_valid());
    EXPECT_EQ(browser.default_swatch.pixel_color(10, 10, false), image.pixel_color(10, 10, false));
    EXPECT_EQ(0, global_int("iff_material_red"));
}

TEST_F(material_image_test, a_material_file_sets_the_globals_and_texts_and_runs_the_scripts_in_order) {
    browser.current_material_list.resize(1);
    browser.initialised = true;
    // The blanks around the path must be trimmed before the file is looked for.
    zln::cl_ximage image = browser.get_material_image(" " + fixture("oak.skm") + " ", false, 0);
    // The thumbnail that documentProperties.xml names: blue.
    ASSERT_TRUE(image.is_valid());
    EXPECT_EQ(bgr(0, 0, 255), image.pixel_color(0, 0, false));
    EXPECT_TRUE(std::filesystem::exists(working_folder() + "/ZLN_THUMB_oak.png"));

    const std::string encoded = zln::url_encode("Oak &amp; Ash");
    EXPECT_EQ(encoded, browser.current_display_name);
    // The entry keeps the name as the file writes it, entity included, while the current name and
    // the globals get the URL-encoded form, which also names the texture file.
    EXPECT_EQ("Oak &amp; Ash", browser.current_material_list[0].name);
    EXPECT_EQ(working_folder() + "/" + encoded + ".png", global_text("sff_material_path"));
    EXPECT_EQ(encoded, global_text("sff_material_name"));
    EXPECT_EQ(2, global_int("iff_material_type"));
    EXPECT_EQ(200, global_int("iff_material_red"));
    EXPECT_EQ(100, global_int("iff_material_grn"));
    EXPECT_EQ(50, global_int("iff_material_blu"));
    EXPECT_DOUBLE_EQ(24, global_double("rff_material_x"));
    EXPECT_DOUBLE_EQ(6, global_double("rff_material_y"));
    EXPECT_DOUBLE_EQ(0.75, global_double("rff_material_alpha"));
    EXPECT_EQ("Reflectivity: 0%", browser.reflectivity_text);
    // Transparency is the rest of alpha: 1 - 0.75 gives 25%.
    EXPECT_EQ("Transparency:  25%", browser.transparency_text);
    // A find result of 0 means the text starts with "Texture: ", so the size after it is left
    // open.
    EXPECT_EQ(0u, browser.material_info_text.find("Texture: ")) << browser.material_info_text;
    EXPECT_EQ("Transparency:  25%", control_text(31024));
    EXPECT_EQ(browser.material_info_text, control_text(31019));
    // The texture is coloured toward the material's colour (type 2): no longer grey.
    ASSERT_TRUE(browser.preview_image.is_valid());
    rgb_quad texture = browser.preview_image.pixel_color(0, 0, false);
    EXPECT_FALSE(texture.red == texture.green && texture.green == texture.blue);

    // The order matters: the placing script runs after the one that passes on the globals.
    EXPECT_EQ("set_material_globals place_selected_material", ruby_calls());
    // The recorder keeps the globals as they were at the call, so this shows what the script saw,
    // not what they hold now.
    EXPECT_EQ(zln_test::ruby_text("ExtensionScripts.calls.find { |c| c.first == :set_material_globals }[1]"
                                  "['sff_material_name']"),
              encoded);
    EXPECT_EQ("false", zln_test::ruby_text("ExtensionScripts.calls.last[1]['bff_is_model_material'].to_s"));

    // An image-only call rewrites the thumbnail and hands the last material to Ruby again.
    std::filesystem::remove(working_folder() + "/ZLN_THUMB_oak.png");
    zln_test::ruby("ExtensionScripts.clear");
    browser.initialised = false;
    EXPECT_TRUE(browser.get_material_image(fixture("oak.skm"), true, -1).is_valid());
    EXPECT_TRUE(std::filesystem::exists(working_folder() + "/ZLN_THUMB_oak.png"));
    EXPECT_EQ("set_material_globals", ruby_calls());
}

TEST_F(material_image_test, a_material_without_texture_keeps_its_plain_name_and_shows_its_colour) {
    browser.get_material_image(fixture("plain.skm"), false, -1);
    EXPECT_EQ("Brick & Co", browser.current_display_name);
    // Without a texture no file has to be named after the material, so the entity is decoded to
    // "&" and no URL encoding follows. The path global then holds the word "color" in place of a
    // file.
    EXPECT_EQ("Brick & Co", global_text("sff_material_name"));
    EXPECT_EQ("color", global_text("sff_material_path"));
    EXPECT_EQ("Color - RGB: 200, 100, 50", browser.material_info_text);
    EXPECT_EQ("Color - RGB: 200, 100, 50", control_text(31019));
    EXPECT_EQ("Reflectivity: 0%", control_text(31021));
}

TEST_F(material_image_test, a_file_that_is_no_archive_gives_the_reset_values_and_empty_colour_texts) {
    const std::string fake = fixture("not_a_zip.skm");
    zln::cl_ximage image = browser.get_material_image(fake, false, -1);
    EXPECT_FALSE(image.is_valid());
    // The texts are built from the strings read from the archive, which stay empty here, while the
    // number globals fall back to 0 and alpha to 1.
    EXPECT_EQ("Color - RGB: , , ", browser.material_info_text);
    EXPECT_EQ(0, global_int("iff_material_red"));
    EXPECT_DOUBLE_EQ(1.0, global_double("rff_material_alpha"));
    EXPECT_EQ("color", global_text("sff_material_path"));

    // References that name no file, and library entries, give an empty image and change nothing.
    zln::set_global_int_value("iff_material_red", 7, 0);
    for (const char* reference : {"", "  ", "mfgr:3", "generic:0", "missing.skm"})
        EXPECT_FALSE(browser.get_material_image(reference, false, -1).is_valid()) << reference;
    EXPECT_EQ(7, global_int("iff_material_red"));
}

TEST_F(material_image_test, texture_names_stay_in_the_working_folder) {
    for (const char* name : {"escape_encoded.skm", "escape_path.skm"}) {
        browser.get_material_image(fixture(name), false, -1);
        // The path is taken from the global the scripts read, so the check covers the file that
        // was written and the name handed on.
        std::filesystem::path written(global_text("sff_material_path"));
        EXPECT_EQ(std::filesystem::path(working_folder()), written.parent_path()) << name;
        EXPECT_TRUE(std::filesystem::exists(written)) << name;
    }
    // This is the result of the last file in the loop. The separators stay encoded as %2f, so the
    // whole text is one file name and its dots climb no folder.
    EXPECT_EQ(working_folder() + "/a%2f..%2f..%2fb.png", global_text("sff_material_path"));
}

}  // namespace
