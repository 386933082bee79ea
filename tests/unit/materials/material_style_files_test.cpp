// The material style folder, counting a folder's members by extension, and archive member names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "trace_capture.h"
#include "zln/foundation/files/zip_file.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/materials/material_style_files.h"

namespace zln {
namespace {

void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(material_style_files, the_style_folder_lies_below_the_application_data_and_is_made_and_stored) {
    zln_test::temp_tree tree;
    zln_test::environment_override environment;
    environment.set("ZLN_APPDATA", tree.root);
    const std::string folder = get_material_style_folder();
    EXPECT_EQ(tree.root + "/ZLN/Material Styles", folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(folder, global_variables().get_global_String("slu_material_style_folder", 0, 0));
}

TEST(material_style_files, counting_matches_the_extension_in_any_case_and_skips_folders_and_sub_folders) {
    zln_test::temp_tree tree;
    write_file(tree.path("a.skm"), "x");
    write_file(tree.path("B.SKM"), "x");
    write_file(tree.path("c.skm.png"), "x");
    std::filesystem::create_directories(tree.path("folder.skm"));
    std::filesystem::create_directories(tree.path("sub"));
    write_file(tree.path("sub/d.skm"), "x");
    EXPECT_EQ(2, count_files_with_extension(tree.root, ".skm"));
    EXPECT_EQ(2, count_files_with_extension(tree.root, ".SKM"));
    EXPECT_EQ(0, count_files_with_extension(tree.path("missing"), ".skm"));
}

TEST(material_style_files, member_names_by_index_and_empty_past_the_end_or_when_closed) {
    zln_test::temp_tree tree;
    const std::string zip = tree.path("style.MatlStyle");
    const std::string script = "import zipfile,sys\n"
                               "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                               "    z.writestr('Brick%20Red.skm','a')\n"
                               "    z.writestr('zln_model_style_image.jpg','b')\n";
    write_file(tree.path("make.py"), script);
    ASSERT_EQ(0, std::system(("python3 '" + tree.path("make.py") + "' '" + zip + "'").c_str()));
    cl_zip_file file;
    EXPECT_EQ("", file.get_member_name(0));
    ASSERT_EQ(0, file.open_zip(zip, true, ""));
    EXPECT_EQ("Brick%20Red.skm", file.get_member_name(0));
    EXPECT_EQ("zln_model_style_image.jpg", file.get_member_name(1));
    EXPECT_EQ("", file.get_member_name(2));
    EXPECT_EQ("", file.get_member_name(-1));
    file.close();
    EXPECT_EQ("", file.get_member_name(0));
}

}  // namespace
}  // namespace zln
