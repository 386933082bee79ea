// Report records, the model's materials, and the paths of report documents.
#include <filesystem>

#include "report_docs_fixture.h"
#include "zln/report_docs/report_paths.h"
#include "zln/report_docs/report_records.h"

namespace zln {
namespace {

using zln_test::ruby;

// A copied record must own its strings: the entry is changed after the copy is taken, and the copy
// has to keep "Cedar" while the entry becomes "Cedar boards".
TEST(report_records, defaults_and_independent_copies) {
    cl_pdf_button button;
    EXPECT_EQ(button.type, 0);
    // Joining the two strings checks both at once, since the result is empty just when each part
    // is.
    EXPECT_EQ(button.label + button.data, "");
    EXPECT_EQ(button.width + button.height, 0);
    // The position starts at -1 while width and height start at 0, so a button placed at 0 differs
    // from one whose position was left alone.
    EXPECT_EQ(button.x, -1);
    EXPECT_EQ(button.y, -1);

    cl_report_font font;
    EXPECT_EQ(font.index, -1);
    EXPECT_EQ(font.name, "");
    EXPECT_EQ(font.face, "Arial");
    EXPECT_EQ(font.size, 12);
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.color + font.italic, 0);

    cl_model_area_material entry;
    entry.material = "Cedar";
    entry.value_per_unit = 2.5;
    cl_model_area_material copy = entry;
    entry = entry;  // self-assignment changes nothing
    entry.material += " boards";
    EXPECT_EQ(copy.material, "Cedar");
    EXPECT_EQ(copy.value_per_unit, 2.5);
    EXPECT_EQ(entry.material, "Cedar boards");
}

// The names are keys of the global table, so they have to match to the letter: a changed name
// would read another global and miss the stored value.
TEST(report_records, global_names_of_buttons_and_area_entries) {
    pdf_button_globals button = get_pdf_button_globals(3);
    EXPECT_EQ(button.type, "i3dpdf_button_type_3");
    EXPECT_EQ(button.label, "s3dpdf_button_name_3");
    EXPECT_EQ(button.data, "s3dpdf_button_data_3");
    EXPECT_EQ(button.width, "i3dpdf_button_wid_3");
    // The height name takes its number without an underscore, unlike the width name above it.
    // Building all names by one pattern would give i3dpdf_button_hgt_3 and miss this global.
    EXPECT_EQ(button.height, "i3dpdf_button_hgt3");
    EXPECT_EQ(button.x + button.y, "i3dpdf_button_x_3i3dpdf_button_y_3");
    area_material_globals area = get_area_material_globals(0);
    EXPECT_EQ(area.value_per_unit, "rzl_value_per_unit_0");
    EXPECT_EQ(area.mode, "izl_area_bymatl_mode_0");
    EXPECT_EQ(area.field_name, "szl_area_field_name_0");
}

class report_records_with_globals : public zln_test::report_docs_test {};

// The font's name goes into the middle of each key: "title" gives tplan_font_font_title_face for
// the string, and the numbers take the same stem with an "i" in front. Two fonts with the same
// name would therefore share their globals.
TEST_F(report_records_with_globals, a_report_font_is_saved_under_its_name) {
    cl_report_font font;
    font.name = "title";
    font.face = "Courier New";
    font.size = 18;
    font.weight = 700;
    font.color = 255;
    font.italic = 1;
    font.save_to_globals();
    auto& table = global_variables();
    EXPECT_EQ(table.get_global_String("tplan_font_font_title_face", 0, 0), "Courier New");
    EXPECT_EQ(table.get_global_int("itplan_font_font_title_font_height", 0, 0), 18);
    EXPECT_EQ(table.get_global_int("itplan_font_font_title_weight", 0, 0), 700);
    EXPECT_EQ(table.get_global_int("itplan_font_font_title_ital", 0, 0), 1);
    EXPECT_EQ(table.get_global_int("itplan_font_font_title_color", 0, 0), 255);
}

// The lists run parallel to the fonts: entry 0 of each belongs to font 0. The first text list
// holds faces, the second holds sizes as text, and the first number list holds weights. The size
// "14" has to arrive as the integer 14.
TEST_F(report_records_with_globals, report_fonts_take_the_font_lists) {
    auto& arrays = get_pdf_shared_arrays();
    arrays.report_fonts.assign(1, cl_report_font{});
    arrays.report_fonts[0].name = "body";
    arrays.texts[0] = {"Times New Roman"};
    arrays.texts[1] = {"14"};
    arrays.numbers[0] = {700};
    set_report_fonts_from_lists();
    EXPECT_EQ(global_variables().get_global_String("tplan_font_font_body_face", 0, 0), "Times New Roman");
    EXPECT_EQ(global_variables().get_global_int("itplan_font_font_body_font_height", 0, 0), 14);
    EXPECT_EQ(global_variables().get_global_int("itplan_font_font_body_weight", 0, 0), 700);
    // The arrays are shared and outlive the test, so they are reset to keep the "body" font from
    // reaching a later one.
    arrays = pdf_shared_arrays{};
}

TEST_F(report_records_with_globals, model_materials_are_read_afresh_each_time) {
    ruby("HostSim.load_model('garden_shed')");
    // The second round catches a reader that appends to the list: two materials read twice would
    // then give four entries.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(read_model_materials(), 2);
        ASSERT_EQ(model_material_list().size(), 2u);
        EXPECT_EQ(model_material_list()[0].name, "Cedar");
        EXPECT_EQ(model_material_list()[1].display_name, "Roof Felt");
    }
    ruby("HostSim.load_model('untitled')");
    EXPECT_EQ(read_model_materials(), 0);
    EXPECT_TRUE(model_material_list().empty());
    // With no model open the reader gives 0, just as for a model without materials, so callers
    // cannot tell the two apart by the count.
    ruby("HostSim.close_model");
    EXPECT_EQ(read_model_materials(), 0);
}

// The set-up leaves an untitled model and an existing output folder, so a path falls back to
// "Untitled" and stays in that folder unless a test changes one of them.
class report_output_path : public zln_test::report_docs_test {
protected:
    void SetUp() override {
        report_docs_test::SetUp();
        ruby("HostSim.load_model('untitled')");
        output = tree.folder("output");
        set("tplan_report_output_folder", output);
    }
    static void set(const char* name, const std::string& value) { global_variables().set_global_String(name, value, 0); }
    static void set(const char* name, int value) { global_variables().set_global_int(name, value, 0); }
    std::string output;
};

TEST_F(report_output_path, names_come_from_the_setting_the_model_or_untitled) {
    // A name set by the user wins, then the model's title, then "Untitled". A setting of
    // "Untitled.pdf" counts as no name, so garden_shed gives "Garden Shed", and the format decides
    // the extension whatever the setting ends in. In the last case characters unfit for a file
    // name are replaced: each "/" becomes "-", ":" becomes "@" and the pair "*," becomes a single
    // "-", so the name cannot lead out of the output folder.
    struct {
        const char* model;
        const char* name;
        int format;
        const char* expected;
    } cases[] = {
        {"untitled", "", 0, "Untitled.pdf"},
        {"untitled", "", 1, "Untitled.csv"},
        {"garden_shed", "", 0, "Garden Shed.pdf"},
        {"garden_shed", "Untitled.pdf", 1, "Garden Shed.csv"},
        {"garden_shed", "Plan.PDF", 0, "Plan.pdf"},
        {"untitled", "../a/b:c*,d.pdf", 0, "..-a-b@c-d.pdf"},
    };
    for (const auto& c : cases) {
        // The model is loaded and the name set again for every case, because the call below writes
        // the name it arrived at back into the setting.
        ruby(std::string("HostSim.load_model('") + c.model + "')");
        set("tplan_report_file_name", c.name);
        set("itplan_report_format", c.format);
        EXPECT_EQ(get_report_output_file_path(), output + "/" + c.expected) << c.name;
        // The setting receives the finished name with its extension, so code that reads it later
        // sees the same name as the file on disk.
        EXPECT_EQ(global_variables().get_global_String("tplan_report_file_name", 0, 0), c.expected);
    }
}

TEST_F(report_output_path, unique_names_are_numbered_with_the_output_extension) {
    set("btplan_make_name_unique", 1);
    set("tplan_report_file_name", "Plan.pdf");
    // Plan.pdf and Plan_1.pdf are taken, so the first free number is 2.
    tree.file("output/Plan.pdf");
    tree.file("output/Plan_1.pdf");
    EXPECT_EQ(get_report_output_file_path(), output + "/Plan_2.pdf");
    set("itplan_report_format", 1);
    // Numbering looks at files with the extension in use: for CSV just Plan.csv is taken, so the
    // result is Plan_1.csv although PDFs up to 1 exist. It also shows that the second call starts
    // from "Plan" again and not from the numbered name the first call returned.
    tree.file("output/Plan.csv");
    EXPECT_EQ(get_report_output_file_path(), output + "/Plan_1.csv");
}

TEST_F(report_output_path, missing_folders_fall_back_to_reports_then_product_documents) {
    set("tplan_report_output_folder", tree.path("gone"));
    std::string documents = tree.path("ZLN_DOCUMENTS");
    EXPECT_EQ(get_report_output_file_path(), documents + "/Untitled.pdf");
    // The folder that was really used replaces the missing one in the setting, so the setting and
    // the returned path agree.
    EXPECT_EQ(global_variables().get_global_String("tplan_report_output_folder", 0, 0), documents);

    // Reports in a project folder that cannot be made: the product's documents folder.
    tree.file("blocker");
    set("icomm_save_reports_to", 1);
    set("scomm_project_folder", tree.path("blocker/project"));
    set("tplan_report_output_folder", "");
    EXPECT_EQ(get_report_output_file_path(), documents + "/Tarnplan/Untitled.pdf");
}

TEST(report_paths, extension_with_dot) {
    // Just a dot in the last part of the path starts an extension, so the one in the folder "x.y"
    // does not count. Of several dots the last one decides, a blank after the dot means there is
    // no extension, and a dot at the very end is returned by itself.
    struct {
        const char* path;
        const char* extension;
    } cases[] = {{"/a/b/report.rtf", ".rtf"}, {"C:\\x.y\\name", ""}, {"/a/name.tar.gz", ".gz"},
                 {"/a/name. x", ""},           {"/a/name.", "."},    {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(get_extension_with_dot(c.path), c.extension) << c.path;
}

TEST(report_paths, remove_file_spec_keeps_roots) {
    // One call takes off the last part, or just a trailing separator: "/a/b/" becomes "/a/b". The
    // separator of a root stays, because "C:" without it would mean the drive's current folder. A
    // bare file name becomes empty and still counts as removed, while a root or an empty path is
    // left alone and gives false.
    struct {
        const char* path;
        const char* result;
        bool removed;
    } cases[] = {
        {"C:\\a\\b.txt", "C:\\a", true}, {"C:\\a", "C:\\", true}, {"C:\\", "C:\\", false},
        {"/a/b/", "/a/b", true},         {"/a", "/", true},        {"/", "/", false},
        {"name.txt", "", true},          {"", "", false},          {"\\\\server\\share", "\\\\server", true},
    };
    for (const auto& c : cases) {
        // The function changes its argument, so each case works on a copy.
        std::string path = c.path;
        EXPECT_EQ(remove_file_spec(path), c.removed) << c.path;
        EXPECT_EQ(path, c.result) << c.path;
    }
}

}  // namespace
}  // namespace zln
