// Saved views: the folders and the category tree, and the Saved Views dialog opened by name with the
// simulated host, driven through its command as its controls drive it, with scripted answers.
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <fstream>
#include <sstream>

#include "dialog_runtime/dialog_fixture.h"
#include "file_size_limit.h"
#include "jpeg_fixtures.h"
#include "product_dialogs/product_dialog_sources.h"
#include "ruby_code.h"
#include "trace_capture.h"
#include "zln/jpeg_comments/jpeg_sections.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "zln/imaging/camera_records.h"
#include "zln/imaging/saved_views.h"
#include "platform/win/core/virtual_clock.h"
#include "zln/skp_ruby/methods/global_methods.h"

namespace zln {
namespace {

namespace fs = std::filesystem;
using zln_test::ruby;
using zln_test::ruby_text;

// Runs saved views from end to end on real image files below the saved-views folder. The fixture
// gives Ruby a library object that forwards to the global variables, empties the folder and sets a
// known camera; tests then add views, open the dialog and act through its tree, list and command.
// Answers to nested dialogs, file pickers and message boxes are queued before the command that
// will ask for them. Results are read back from global variables, recorded message boxes, control
// states, files on disk and pixels of the image lists.
VALUE saved_views_get_double(VALUE, VALUE name) {
    return rb_float_new(dll_call_get_global_double(StringValueCStr(name)));
}
// Converted to true and false because Ruby counts the number 0 as true.
VALUE saved_views_get_bool(VALUE, VALUE name) { return dll_call_get_global_bool(StringValueCStr(name)) ? Qtrue : Qfalse; }

// A JPEG of that size: the left square red, the rest blue, so a picture shows which part was drawn.
std::string view_picture(int width, int height) {
    platform::image::pixel_image image;
    image.create(width, height, 24);
    // The red square's side is the shorter edge: 300 by 100 is red up to x = 99 and blue beyond,
    // while 100 by 200 is red all over. The colour fields run blue, green, red, so {40, 40, 220,
    // 0} is the red that tests write as RGB(220, 40, 40).
    const int side = std::min(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.set_color(x, y, x < side ? platform::image::rgb_quad{40, 40, 220, 0} : platform::image::rgb_quad{220, 80, 40, 0});
    std::vector<std::uint8_t> bytes;
    platform::image::encode(image, platform::image::image_format::jpeg, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// A pixel of the picture at the index of the image list.
COLORREF list_pixel(const CImageList& list, int index, int x, int y) {
    // An image list keeps its pictures in one shared bitmap, so the coordinates are offset by the
    // rectangle of the picture asked for. A bad index gives CLR_INVALID, which matches none of the
    // colours the tests expect.
    IMAGEINFO info{};
    if (!list.GetImageInfo(index, &info)) return CLR_INVALID;
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The bitmap belongs to the image list, so the old object is selected back before the DC is
    // deleted.
    HGDIOBJ old = ::SelectObject(dc, info.hbmImage);
    COLORREF c = ::GetPixel(dc, info.rcImage.left + x, info.rcImage.top + y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return c;
}

// JPEG colours come back near what was written.
bool is_near(COLORREF actual, COLORREF expected) {
    // A tolerance of 40 per channel absorbs JPEG loss yet keeps the test colours apart: red (220,
    // 40, 40) and blue (40, 80, 220) differ by 180 in two channels.
    return std::abs(GetRValue(actual) - GetRValue(expected)) < 40 && std::abs(GetGValue(actual) - GetGValue(expected)) < 40 &&
           std::abs(GetBValue(actual) - GetBValue(expected)) < 40;
}

// The static helpers work on a dialog or on global variables. The view helper needs root and
// records the camera as it stands at that moment, so a test that cares about the recorded camera
// calls set_camera first.
class saved_views_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        // The embedded Ruby outlives a single test, so the class is defined once per process,
        // while the library object is made anew for each test.
        static bool library_class_made = false;
        if (!library_class_made) {
            VALUE klass = rb_define_class("ZlnSavedViewsTestLibrary", rb_cObject);
            rb_define_method(klass, "dll_call_get_global_double", RUBY_METHOD_FUNC(saved_views_get_double), 1);
            rb_define_method(klass, "dll_call_get_global_bool", RUBY_METHOD_FUNC(saved_views_get_bool), 1);
            library_class_made = true;
        }
        ruby("ExtensionScripts.library = ZlnSavedViewsTestLibrary.new");
        sources.emplace();
        clear_message_box_record();
        // The path is asked for again after the removal, so root is what the function returns when
        // no folder from an earlier test is left.
        root = get_saved_views_folder();
        fs::remove_all(root);
        root = get_saved_views_folder();
        set_camera("[10, 20, 30]", "[10, 21, 30]", true);
    }
    void TearDown() override {
        // Takes things down in the reverse order of SetUp: dialogs close while the sources they
        // were loaded from and the base fixture still exist.
        close_open_dialogs_last_first();
        sources.reset();
        clear_message_box_record();
        dialog_test::TearDown();
    }

    static void set_camera(const std::string& eye, const std::string& target, bool perspective, double height = 100) {
        // The up vector is fixed at the z axis, so eye and target must not lie straight above one
        // another. The height matters for a parallel camera, whose extent the field of view does
        // not set.
        ruby("c = Sketchup.active_model.active_view.camera; c.set(" + eye + ", " + target + ", [0, 0, 1]); c.fov = 35.0; " +
             "c.perspective = " + (perspective ? "true" : "false") + "; c.height = " + std::to_string(height));
    }

    // A view image below the saved-views folder; with a record of the host's camera unless told not.
    std::string view(const std::string& relative, int width = 30, int height = 20, bool record = true) {
        const fs::path path = fs::path(root) / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the picture is
        // complete on disk before the camera record is added to it.
        std::ofstream(path, std::ios::binary) << view_picture(width, height);
        if (record) save_camera_to_image(path.string());
        return path.string();
    }

    static std::string text(const char* name) { return get_global_String_value(name, 0, 0); }
    static void set_text(const char* name, const std::string& value) { set_global_String_value(name, value, 0); }

    // A function that returns a value cannot use ASSERT, so a failed load is only noted here;
    // callers assert the pointer themselves before using it.
    static cl_dynamic_dialog* open_saved_views() {
        cl_dynamic_dialog* dialog = dlg_load_dialog("lumetra_saved_views", nullptr).dialog;
        EXPECT_NE(nullptr, dialog);
        return dialog;
    }

    // Builds the command as a control would, with the action as its first parameter, and runs it
    // on the dialog's first item. The tests see 1 for an action carried out, 0 for one cancelled
    // or refused, and -1 for a blank view name.
    static int run(cl_dynamic_dialog* dialog, const std::string& action) {
        cl_dialog_command_line line("dc_skp_cameras");
        line.add_parameter(action, 1);
        return cl_dialog_command(&line, dialog, dialog->first_item()).run_command();
    }

    // The tree's nodes, depth-first, each indented by its depth.
    static std::vector<std::string> tree_nodes(cl_dynamic_dialog* dialog) {
        std::vector<std::string> nodes;
        cl_tree_ctrl_box* box = dialog->get_tree_control("tree_select");
        // The loop goes along the siblings and the recursion down to the children, so a parent
        // comes directly before its subtree. Item texts begin with a space of their own: B below A
        // is listed as ".. B". An empty tree has a null root and gives an empty list.
        std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
            for (; item; item = box->tree.GetNextSiblingItem(item)) {
                nodes.push_back(std::string(depth * 2, '.') + box->tree.GetItemText(item));
                walk(box->tree.GetChildItem(item), depth + 1);
            }
        };
        walk(box->tree.GetRootItem(), 0);
        return nodes;
    }

    // Looks up by whole category, such as "A\\B", because the item's text holds only the last
    // level. The record's value is the tree handle; a category without a record gives null.
    static HTREEITEM node(cl_dynamic_dialog* dialog, const std::string& category) {
        const cl_camera_tree_item* record = find_camera_tree_item(category);
        return record ? reinterpret_cast<HTREEITEM>(record->value) : nullptr;
    }

    // The text depends on the display mode: in list mode each name has two leading spaces, in
    // thumbnail mode none.
    static std::vector<std::string> list_texts(cl_dynamic_dialog* dialog) {
        std::vector<std::string> texts;
        CListCtrl& list = dialog->get_thumbnail_box("thumbnail")->list;
        for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, 0));
        return texts;
    }

    static bool is_enabled(cl_dynamic_dialog* dialog, const char* sid) { return ::IsWindowEnabled(control_of(*dialog, sid)); }
    static bool is_visible(cl_dynamic_dialog* dialog, const char* sid) { return ::IsWindowVisible(control_of(*dialog, sid)); }

    static std::vector<std::string> message_texts() {
        std::vector<std::string> texts;
        for (const auto& box : recorded_message_boxes()) texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    // Selects the category's node and the thumbnail of that row, as clicks would.
    static void select_view(cl_dynamic_dialog* dialog, const std::string& category, int row) {
        // The category comes first because selecting its node fills the list; the row counts
        // within that category's views.
        dialog->get_tree_control("tree_select")->tree.SelectItem(node(dialog, category));
        dialog->get_thumbnail_box("thumbnail")->list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED,
                                                                  LVIS_SELECTED | LVIS_FOCUSED);
    }

    std::string root;
    // Optional so that it can be created after the base fixture is set up and destroyed before
    // that is torn down, which a plain member could not do.
    std::optional<product_dialog_sources> sources;
    zln_test::trace_capture traces;
};

TEST_F(saved_views_test, categories_become_folders_inside_saved_views_whatever_they_hold) {
    EXPECT_EQ(get_appdata_folder() + "/ZLN/Saved Views", root);
    EXPECT_EQ(root, text("slu_saved_camera_folder"));
    EXPECT_EQ("Garden Shed", get_model_title());
    struct category_case {
        const char* given;
        const char* cleaned;
    };
    // The category is split at either slash, and each part is trimmed. Parts that are empty, "."
    // or ".." vanish, so "..\\..\\evil" leaves "evil" and "/etc/x" leaves "etc\\x". When no part
    // remains, the model's title takes over. Within a part a colon becomes "@" and an asterisk is
    // dropped.
    const category_case cases[] = {{"", "Garden Shed"},          {"A\\B", "A\\B"},
                                   {"..\\..\\evil", "evil"},     {"/etc/x", "etc\\x"},
                                   {" . \\..\\ \\", "Garden Shed"}, {"C:\\Temp\\a*b", "C@\\Temp\\ab"},
                                   {"A/ B /C", "A\\B\\C"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.cleaned, clean_view_category(c.given)) << c.given;
        std::string relative = c.cleaned;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        // The call also creates the folder, which is why the directory is checked only after it.
        EXPECT_EQ(root + "/" + relative, get_model_views_folder(c.given)) << c.given;
        EXPECT_TRUE(fs::is_directory(root + "/" + relative)) << c.given;
    }
    ruby("HostSim.load_model('untitled')");
    EXPECT_EQ("Untitled", get_model_title());
}

TEST_F(saved_views_test, the_image_list_takes_jpg_files_of_every_level_and_never_follows_a_link) {
    const std::string top = view("top.jpg", 30, 20, false);
    const std::string nested = view("A/B/v.jpg", 30, 20, false);
    const std::string upper = view("A/c.JPG", 30, 20, false);
    view("A/d.jpeg", 30, 20, false);
    // The link leads back to the root from inside it, so a search that followed it would find the
    // same files again at ever deeper paths.
    fs::create_directory_symlink(root, root + "/A/loop");
    // The finder leaves its results in this shared list. It is emptied before each search so that
    // earlier entries cannot pass for new ones.
    saved_view_image_files().clear();
    find_saved_view_images(root);
    // The extension is matched without regard to case, but .jpeg is not taken. The comparison
    // fixes the order as well: by whole path, with A/B before A/c and both before top.
    EXPECT_EQ((std::vector<std::string>{nested, upper, top}), saved_view_image_files());
    saved_view_image_files().clear();
    find_saved_view_images("relative/Saved Views");
    EXPECT_TRUE(saved_view_image_files().empty());
}

TEST_F(saved_views_test, an_empty_folder_gives_an_empty_tree_and_an_empty_panel) {
    cl_dynamic_dialog* dialog = open_saved_views();
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(tree_nodes(dialog).empty());
    EXPECT_EQ("", text("selected_model_name"));
    EXPECT_FALSE(is_visible(dialog, "model_image"));
    EXPECT_FALSE(is_enabled(dialog, "load_camera"));
    EXPECT_FALSE(is_enabled(dialog, "use_camera"));
    EXPECT_TRUE(recorded_message_boxes().empty());
    // The double space is where the model name would stand; with no views, both names are empty.
    EXPECT_TRUE(traces.has_line("SCMD: init selected_model_name:  selected_camera_name: "));
}

TEST_F(saved_views_test, categories_make_one_node_per_level_and_images_at_the_top_none) {
    view("top.jpg");
    view("A/B/v.jpg");
    view("A/c.jpg");
    view("Garden Shed/north.jpg");
    cl_dynamic_dialog* dialog = open_saved_views();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(4u, saved_view_image_files().size());
    // Four files give three nodes: A, B below it and Garden Shed. The picture directly in the root
    // has no folder to name a category.
    EXPECT_EQ((std::vector<std::string>{" A", ".. B", " Garden Shed"}), tree_nodes(dialog));
    EXPECT_EQ(3u, camera_tree_items().size());
    // The model's own category is selected and shown; the first selection keeps no view.
    EXPECT_EQ("Garden Shed", text("selected_model_name"));
    EXPECT_EQ((std::vector<std::string>{"  north"}), list_texts(dialog));

    // A node below the top names its whole category; a category shows only its own views.
    dialog->get_tree_control("tree_select")->tree.SelectItem(node(dialog, "A\\B"));
    EXPECT_EQ("A\\B", text("selected_model_name"));
    EXPECT_EQ((std::vector<std::string>{"  v"}), list_texts(dialog));
    dialog->get_tree_control("tree_select")->tree.SelectItem(node(dialog, "A"));
    EXPECT_EQ((std::vector<std::string>{"  c"}), list_texts(dialog));
}

TEST_F(saved_views_test, init_selects_the_node_of_the_rendering_views_whole_category) {
    view("A/other.jpg");
    // The view set for rendering lies two levels deep, and its parent category holds a view too,
    // so choosing the node A instead of A\\B would show up as an error.
    set_text("slu_saved_camera_full", view("A/B/v.jpg"));
    cl_dynamic_dialog* dialog = open_saved_views();
    ASSERT_NE(nullptr, dialog);
    cl_tree_ctrl_box* box = dialog->get_tree_control("tree_select");
    HTREEITEM b = node(dialog, "A\\B");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(" B", box->tree.GetItemText(b));
    EXPECT_EQ(" A", box->tree.GetItemText(box->tree.GetParentItem(b)));
    EXPECT_EQ(static_cast<UINT>(TVIS_SELECTED), box->tree.GetItemState(b, TVIS_SELECTED));
    EXPECT_EQ("A\\B", text("selected_model_name"));
}

TEST_F(saved_views_test, a_save_proposes_the_first_free_view_number_and_cancel_saves_nothing) {
    cl_dynamic_dialog* dialog = open_saved_views();
    ASSERT_NE(nullptr, dialog);
    // No key press is queued for the nested save dialog, so it ends as cancelled. The proposed
    // name and category remain in the global variables, where they can be checked.
    EXPECT_EQ(0, run(dialog, "save_camera")) << "the save dialog ran dry: cancelled";
    EXPECT_EQ("View 1", text("slu_view_name"));
    EXPECT_EQ("Garden Shed", text("slu_view_category"));
    EXPECT_EQ(current_view_name, text("slu_camera_name")) << "the panel describes the current view";
    EXPECT_FALSE(fs::exists(root + "/Garden Shed/View 1.jpg"));

    view("Garden Shed/View 1.jpg");
    view("Garden Shed/View 2.jpg");
    // The variable still holds "View 1" from the cancelled save. Emptying it calls for a new
    // proposal, and with 1 and 2 on disk the first free number is 3.
    set_text("slu_view_name", "");
    run(dialog, "save_camera");
    EXPECT_EQ("View 3", text("slu_view_name"));
    // The panel shows the current view, which is no view to render with.
    EXPECT_EQ(0, run(dialog, "use_camera"));
    EXPECT_EQ("Saved Views: Select a Saved View to use for rendering.", message_texts().back());
}

TEST_F(saved_views_test, a_saved_view_holds_the_camera_and_an_existing_one_is_replaced_only_when_allowed) {
    cl_dynamic_dialog* dialog = open_saved_views();
    ASSERT_NE(nullptr, dialog);
    set_text("slu_view_category", "Site\\North");
    set_text("slu_view_name", "Corner");
    // The save command waits in a nested dialog until it is answered, so the Return key has to be
    // queued before the command runs.
    win::queue_key_press(VK_RETURN);
    EXPECT_EQ(1, run(dialog, "save_camera"));
    const std::string saved = root + "/Site/North/Corner.jpg";
    ASSERT_TRUE(fs::exists(saved));
    // Loads the record from the saved picture into the current-camera variables. The eye found
    // there is the one SetUp gave the host, which proves that the file carries the camera.
    EXPECT_TRUE(set_globals_from_image_file(saved, "Corner", nullptr));
    EXPECT_EQ((fpt{10, 20, 30}.to_string()), global_variables().get_global_fpt("plu_cur_camera_eye", 0, 0).to_string());
    EXPECT_EQ("Corner", text("slu_new_camera_name"));
    // The tree of the open dialog already shows both levels of the new category, without being
    // opened again.
    EXPECT_EQ((std::vector<std::string>{" Site", ".. North"}), tree_nodes(dialog));
    const std::string before = zln_test::read_bytes(saved);

    // Cancel at the question keeps the old view byte for byte; OK replaces it.
    set_camera("[1, 2, 3]", "[1, 3, 3]", true);
    set_text("slu_view_category", "Site\\North");
    set_text("slu_view_name", "Corner");
    win::queue_key_press(VK_RETURN);
    // Two answers are needed now: the key closes the save dialog, and this one answers the
    // question about overwriting that follows.
    queue_message_box_answer(IDCANCEL);
    EXPECT_EQ(0, run(dialog, "save_camera"));
    EXPECT_EQ("Saved View exists: Saved View: 'Corner' already exists. OK to Overwrite?", message_texts().back());
    EXPECT_EQ(before, zln_test::read_bytes(saved));

    // A host that saves nothing leaves the old view too.
    ruby("HostSim.close_model");
    win::queue_key_press(VK_RETURN);
    queue_message_box_answer(IDOK);
    EXPECT_EQ(0, run(dialog, "save_camera"));
    EXPECT_EQ(before, zln_test::read_bytes(saved));
    // The last save needs an open model again, and the camera is set once more so that the eye to
    // look for is known.
    ruby("HostSim.load_model('garden_shed')");
    set_camera("[1, 2, 3]", "[1, 3, 3]", true);

    win::queue_key_press(VK_RETURN);
    queue_message_box_answer(IDOK);
    EXPECT_EQ(1, run(dialog, "save_camera"));
    EXPECT_TRUE(set_globals_from_image_file(saved, "Corner", nullptr));
    EXPECT_EQ((fpt{1, 2, 3}.to_string()), global_variables().get_global_fpt("plu_cur_camera_eye", 0, 0).to_string());
    // The whole tree is searched because a save works through a file with ".saving" in its name.
    // Neither the cancelled, the failed nor the successful save may leave one behind.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        EXPECT_EQ(std::string::npos, entry.path().string().find(".saving")) << entry.path();
}

TEST_F(saved_views_test, a_full_disk_keeps_the_old_view_and_says_why) {
    cl_dynamic_dialog* dialog = open_saved_views();
    ASSERT_NE(nullptr, dialog);
    set_text("slu_view_category", "Site");
    set_text("slu_view_name", "Corner");
    win::queue_key_press(VK_RETURN);
    ASSERT_EQ(1, run(dialog, "save_camera"));
    const std::string saved = root + "/Site/Corner.jpg";
    const std::string before = zln_test::read_bytes(saved);
    // The second limit is derived from the size of the host's picture. A limit of 4096 bytes cuts
    // the picture itself short, while its full size plus 16 lets it through and leaves too little
    // room for the camera comment.
    const auto host_picture = fs::file_size(fs::path(ZLN_SOURCE_DIR) / "host_sim/models/model_view.jpg");
    struct full_disk {
        const char* what;
        std::size_t room;
        const char* why;
    };
    const full_disk cases[] = {
        {"the host's picture cut short", 4096, "The picture SketchUp saved is incomplete; the disk may be full."},
        {"no room for the camera", host_picture + 16,
         "The camera could not be written into the picture; the disk may be full."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The new camera differs from the saved one, so a replacement that slipped through would
        // change the bytes compared below.
        set_camera("[1, 2, 3]", "[1, 3, 3]", true);
        set_text("slu_view_category", "Site");
        set_text("slu_view_name", "Corner");
        clear_message_box_record();
        win::queue_key_press(VK_RETURN);
        queue_message_box_answer(IDOK);
        {
            // The block ends the limit before the checks run, so that it covers the save and
            // nothing else the test may write.
            zln_test::file_size_limit disk(c.room);
            EXPECT_EQ(0, run(dialog, "save_camera"));
        }
        EXPECT_EQ(before, zln_test::read_bytes(saved));
        EXPECT_EQ("Saved Views: Could not save the view:\n\n" + saved + "\n\n" + c.why, message_texts().back());
        for (const auto& entry : fs::recursive_directory_iterator(root))
            EXPECT_EQ(std::string::npos, entry.path().string().find(".saving")) << entry.path();
    }
}

// The list shows each name with its escapes decoded ("%zz" reads as no number, a zero byte, which ends the
// shown text); the view opened is always the row's own file, and the row stays chosen when the list is
// shown the other way.
TEST_F(saved_views_test, every_listed_view_opens_its_own_image_whatever_its_name) {
    struct named_view {
        const char* file;
        const char* shown;
    };
    // "%25" decodes to a percent sign and "%41" to A, while a plus sign stays as it is.
    // "%41bc.jpg" and "Abc.jpg" are therefore both shown as Abc, so the shown text alone cannot
    // tell which file a row stands for.
    const named_view views[] = {
        {"50%25 off.jpg", "50% off"}, {"a+b.jpg", "a+b"},      {" spaced  out .jpg", " spaced  out "},
        {"Größe.jpg", "Größe"},       {"%zz%.jpg", ""},        {"%41bc.jpg", "Abc"},
        {"Upper.JPG", "Upper"},       {"Abc.jpg", "Abc"},
    };
    for (const auto& v : views) view(std::string("Garden Shed/") + v.file);
    cl_dynamic_dialog* dialog = open_saved_views();
    ASSERT_NE(nullptr, dialog);
    const std::vector<std::string> texts = list_texts(dialog);
    ASSERT_EQ(std::size(views), texts.size());
    CListCtrl& list = dialog->get_thumbnail_box("thumbnail")->list;
    std::set<std::string> opened;
    clear_message_box_record();
    for (int row = 0; row < static_cast<int>(texts.size()); ++row) {
        select_view(dialog, "Garden Shed", row);
        const std::string image = text("slu_camera_image_full");
        // The entry is looked up by the path that was opened, because two rows may show the same
        // text. The shown text is then compared with that entry.
        const auto shown = std::find_if(std::begin(views), std::end(views), [&](const named_view& v) {
            return image == root + "/Garden Shed/" + v.file;
        });
        ASSERT_NE(std::end(views), shown) << "row " << row << " opened " << image;
        EXPECT_EQ(std::string("  ") + shown->shown, texts[static_cast<std::size_t>(row)]);
        // Each item carries its own row number as data, a link to the view that does not depend on
        // the text.
        EXPECT_EQ(static_cast<int>(list.GetItemData(row)), row);
        EXPECT_TRUE(is_visible(dialog, "model_image")) << shown->file;
        EXPECT_TRUE(is_enabled(dialog, "load_camera")) << shown->file;
        // Shown the other way, the list keeps this row chosen, whatever its decoded text.
        const std::string chosen = text("slu_selected_camera_name");
        ::SendMessage(control_of(*dialog, row % 2 == 0 ? "mode_thumbnails" : "mode_list"), BM_CLICK, 0, 0);
        // The dialog starts in list mode, so even rows switch to thumbnails and odd rows back
        // again, and each click really rebuilds the display. The search starts at -1 to include
        // the first row.
        EXPECT_EQ(row, list.GetNextItem(-1, LVNI_SELECTED)) << shown->file;
        EXPECT_EQ(chosen, text("slu_selected_camera_name")) << shown->file;
        opened.insert(image);
    }
    // The set drops duplicates, so its size equals the number of files only if no two rows opened
    // the same one.
    EXPECT_EQ(std::size(views), opened.size()) << "each row its own file";
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(recorded_message_boxes().empty()) << message_texts().front();
}

TEST_F(saved_views_test, a_camera_that_is_not_a_number_shows_the_view_and_leaves_the_camera) {
    // Reads the host's camera as text, so that one comparison covers the eye and the field of view
    // before and after each attempt.
    const std::string camera_check = "c = Sketchup.active_model.active_view.camera; \"#{c.eye.to_a} #{c.fov}\"";
    const std::string camera_before = ruby_text(camera_check);
    struct damaged_record {
        const char* what;
        const char* lines;
    };
    // Both records have the right form and fail only by value. A double ends near 1.8e308, so
    // 1e999 cannot be held as a finite number.
    const damaged_record cases[] = {
        {"NaN and infinities", "*@vYq;Eye: (nan, inf, -inf)\r\n*@vYq;Dir: (0, 1, 0)\r\n*@vYq;FOV: 35.0\r\n"},
        {"a field of view beyond any double", "*@vYq;Eye: (1, 2, 3)\r\n*@vYq;Dir: (0, 1, 0)\r\n*@vYq;FOV: 1e999\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied in each round so that the damaged picture is its only view and
        // therefore row 0.
        fs::remove_all(root + "/Garden Shed");
        const std::string image = root + "/Garden Shed/bad.jpg";
        fs::create_directories(root + "/Garden Shed");
        // The record is put together by hand because the host's camera would supply proper
        // numbers. The damaged lines sit among intact ones, so the comment is still recognised as
        // a saved view.
        std::ofstream(image, std::ios::binary) << zln_test::with_segments(
            view_picture(30, 20), {zln_test::comment_segment(std::string("*@vYq;View:\r\n*@vYq;Persp: 1\r\n") + c.lines +
                                                             "*@vYq;Up: (0, 0, 1)\r\n*@vYq;\r\n")});
        const fpt eye_before = global_variables().get_global_fpt("plu_cur_camera_eye", 0, 0);
        cl_dynamic_dialog* dialog = open_saved_views();
        ASSERT_NE(nullptr, dialog);
        clear_message_box_record();
        select_view(dialog, "Garden Shed", 0);
        EXPECT_TRUE(is_visible(dialog, "model_image"));
        EXPECT_FALSE(is_enabled(dialog, "load_camera"));
        EXPECT_FALSE(is_enabled(dialog, "use_camera"));
        const std::string told = "Use Saved View: The Saved View information in:\n\n" + image +
                                 "\n\nis damaged: a camera value is not a number. The view's camera cannot be used.";
        // Comparing the whole list shows that the user is told exactly once; looking at the last
        // message would let a repeat pass.
        EXPECT_EQ((std::vector<std::string>{told}), message_texts());
        EXPECT_EQ(eye_before.to_string(), global_variables().get_global_fpt("plu_cur_camera_eye", 0, 0).to_string());

        // Asked all the same, the load and the choice for rendering are refused.
        EXPECT_EQ(0, run(dialog, "load_camera"));
        EXPECT_EQ(0, run(dialog, "use_camera"));
        EXPECT_EQ(camera_before, ruby_text(camera_check));
        EXPECT_EQ(0, get_global_int_value("blu_use_saved_camera", 0, 0));

        // Picked with Browse: told once, by the panel.
        clear_message_box_record();
        win::queue_answer(win::answer_kind::file_picker, 1, image);
        EXPECT_EQ(1, run(dialog, "browse"));
        EXPECT_EQ((std::vector<std::string>{told}), message_texts());
        EXPECT_FALSE(is_enabled(dialog, "load_camera"));
        EXPECT_EQ(camera_before, ruby_text(camera_check));
        // The dialog is closed before the next round deletes the folder it shows and opens a new
        // one.
        dialog->DestroyWindow();
    }
}

TEST_F(saved_views_test, a_blank_name_stops_and_an_outside_category_or_quoting_name_stays_inside) {
    cl_dynamic_dialog* dialog = open_saved_views();
    ASSERT_NE(nullptr, dialog);
    set_text("slu_view_name", "   ");
    win::queue_key_press(VK_RETURN);
    // A blank name gives -1, which sets it apart from the 0 of a cancelled save.
    EXPECT_EQ(-1, run(dialog, "save_camera"));
    EXPECT_EQ("Save Style error: Could not use blank Style name.", message_texts().back());

    set_text("slu_view_category", "..\\..\\evil");
    // The quotes would end a Ruby string literal. If the name were pasted into Ruby source as it
    // is, the assignment in the middle would run and the global would no longer be nil; here it
    // has to arrive as a plain file name.
    set_text("slu_view_name", "a'+($zln_saved_view_hit=1).to_s+'");
    win::queue_key_press(VK_RETURN);
    EXPECT_EQ(1, run(dialog, "save_camera"));
    EXPECT_TRUE(fs::exists(root + "/evil/a'+($zln_saved_view_hit=1).to_s+'.jpg"));
    // Two levels above the root is where the category would lead if its ".." parts were followed.
    EXPECT_FALSE(fs::exists(fs::path(root).parent_path().parent_path() / "evil"));
    EXPECT_EQ("nil", ruby_text("$zln_saved_view_hit.inspect"));

    // After a browse the shown image is no category: the next save goes to the model's.
    set_text("slu_view_category", "");
    set_text("slu_view_name", "After");
    set_text("selected_model_name", view("elsewhere/x.jpg"));
    win::queue_key_press(VK_RETURN);
    EXPECT_EQ(1, run(dialog, "save_camera"));
    EXPECT_TRUE(fs::exists(root + "/Garden Shed/After.jpg"));
}

TEST_F(saved_views_test, a_chosen_view_is_used_for_rendering_and_loaded_into_the_camera) {
    set_camera("[100, 200, 300]", "[100, 201, 300]", true);
    // The view records the camera set one line earlier, so these two calls must keep their order.
    const std::string image = view("Garden Shed/north.jpg");
    zln_test::temp_tree fixtures;
    const std::string setup_file = fixtures.file(
        "lumetra_setup_tab.dcl",
        "lumetra_setup_tab : dialog { modeless = 1; check_box { sid = \"use_saved\"; label = \"Use saved view\"; "
        "global = \"blu_use_saved_camera\"; } text { sid = \"saved\"; global = \"slu_saved_camera\"; characters = 20; } }\n");
    // This second dialog has a check box bound to the same global variable. It is opened before
    // the view is chosen, so that the last check shows it being refreshed while open.
    cl_dynamic_dialog* setup = dlg_load_dialog_with_mode("lumetra_setup_tab", nullptr, "-f " + setup_file, 0, false).dialog;
    ASSERT_NE(nullptr, setup);
    cl_dynamic_dialog* dialog = open_saved_views();
    ASSERT_NE(nullptr, dialog);
    select_view(dialog, "Garden Shed", 0);
    EXPECT_EQ("north", text("slu_selected_camera_name"));
    EXPECT_TRUE(is_visible(dialog, "model_image"));
    EXPECT_TRUE(is_enabled(dialog, "load_camera"));

    // The camera is moved and made parallel, so that loading has to bring back eye, target and
    // perspective alike.
    set_camera("[0, 0, 0]", "[0, 1, 0]", false);
    EXPECT_EQ(1, run(dialog, "load_camera"));
    EXPECT_EQ("[100.0, 200.0, 300.0] [100.0, 201.0, 300.0] true",
              ruby_text("c = Sketchup.active_model.active_view.camera; "
                        "\"#{c.eye.to_a.map { |v| v.round(3) }} #{c.target.to_a.map { |v| v.round(3) }} #{c.perspective?}\""));

    EXPECT_EQ(1, run(dialog, "use_camera"));
    EXPECT_EQ(1, get_global_int_value("blu_use_saved_camera", 0, 0));
    EXPECT_EQ("north", text("slu_saved_camera"));
    EXPECT_EQ(image, text("slu_saved_camera_full"));
    // The saved-views dialog is looked for only after pending messages have been handled; by then
    // it is gone and the check box in the other dialog has been updated.
    win::pump_pending_messages();
    EXPECT_EQ(nullptr, find_open_dialog("lumetra_saved_views"));
    EXPECT_EQ(BST_CHECKED, ::SendMessage(control_of(*setup, "use_saved"), BM_GETCHECK, 0, 0));
}

TEST_F(saved_views_test, browse_shows_a_view_from_anywhere_and_refuses_an_image_without_one) {
    zln_test::temp_tree elsewhere;
    const std::string plain = elsewhere.file("plain.jpg", view_picture(20, 10));
    // This record has the eye but no direction, and it marks the camera as parallel. It is still
    // accepted, with a warning.
    const std::string parallel = elsewhere.file(
        "old_parallel.jpg", zln_test::with_segments(view_picture(20, 10), {zln_test::comment_segment(
                                "*@vYq;View:\r\n*@vYq;Persp: 0\r\n*@vYq;Eye: (1, 2, 3)\r\n*@vYq;\r\n")}));
    const std::string good = elsewhere.file("good.jpg", view_picture(20, 10));
    save_camera_to_image(good);
    cl_dynamic_dialog* dialog = open_saved_views();
    ASSERT_NE(nullptr, dialog);

    win::queue_answer(win::answer_kind::file_picker, 1, plain);
    EXPECT_EQ(0, run(dialog, "browse"));
    EXPECT_EQ("Use Saved View: No Saved View information was found in:\n\n" + plain +
                  "\n\nView information is only saved in images rendered with vYq.",
              message_texts().back());
    // A refused picture leaves the selection as it was, here still empty.
    EXPECT_EQ("", text("selected_model_name"));

    win::queue_answer(win::answer_kind::file_picker, 1, parallel);
    EXPECT_EQ(1, run(dialog, "browse"));
    // Finding the text at position 0 makes this a prefix test, so the rest of the message is left
    // open.
    EXPECT_EQ(0u, message_texts().back().find("Load Saved View: The selected image is a Parallel Camera view\n"));

    win::queue_answer(win::answer_kind::file_picker, 1, good);
    clear_message_box_record();
    EXPECT_EQ(1, run(dialog, "browse"));
    EXPECT_TRUE(recorded_message_boxes().empty());
    // After a browse this variable holds the picture's path in place of a category.
    EXPECT_EQ(good, text("selected_model_name"));
    EXPECT_EQ("good", text("slu_camera_name"));
    EXPECT_EQ("Perspective View", text("slu_camera_persp"));
    EXPECT_TRUE(is_visible(dialog, "model_image"));
    EXPECT_TRUE(is_enabled(dialog, "use_camera"));
}

TEST_F(saved_views_test, thumbnails_keep_their_proportions_and_a_small_one_takes_the_left_square) {
    view("Garden Shed/Long.jpg", 300, 100);
    view("Garden Shed/Tall.jpg", 100, 200);
    const std::string broken = view("Garden Shed/Torn.jpg", 30, 20, false);
    // The damaged file stays in the list as the third row. Only its picture is lacking, which the
    // trace checked at the end reports.
    std::ofstream(broken, std::ios::binary | std::ios::trunc) << "not a picture";
    const COLORREF red = RGB(220, 40, 40), blue = RGB(40, 80, 220), white = RGB(255, 255, 255);
    const COLORREF border = RGB(128, 128, 128), frame = RGB(200, 200, 200);
    struct pixel_case {
        int mode;
        int row;  // Long, Tall, Torn
        int x, y;
        COLORREF colour;
        // Borders, frame and white filling are drawn directly and must match exactly; colours from
        // inside a picture have passed through JPEG and are compared with a tolerance.
        bool exact;
    };
    // The positions fit a box 100 pixels wide. A picture of 300 by 100 shrinks to 100 by 33, and
    // half of the remaining 67 puts its top edge at 33. One of 100 by 200 becomes 50 wide and
    // spans x = 25 to 74. In mode 0 the wide picture is red at x = 14 as well, since only its left
    // square is used.
    const pixel_case cases[] = {
        {0, 0, 0, 0, border, true},  {0, 0, 8, 8, red, false},    {0, 0, 14, 8, red, false},
        // A wide picture is centred in its box, white above and below it.
        {0, 1, 8, 8, red, false},    {1, 0, 50, 20, white, true}, {1, 0, 10, 50, red, false},
        {1, 0, 80, 50, blue, false}, {1, 0, 50, 33, border, true}, {1, 0, 50, 80, white, true},
        {1, 0, 0, 10, frame, true},
        {1, 1, 0, 50, frame, true},  {1, 1, 10, 50, white, true}, {1, 1, 25, 50, border, true},
        {1, 1, 50, 50, red, false},  {1, 1, 74, 50, border, true}, {1, 1, 85, 50, white, true},
    };
    // The mode is set before the dialog opens, which then starts in list form for 0 and in
    // thumbnail form for 1.
    for (int mode : {0, 1}) {
        global_variables().set_global_int("ilu_cameras_mode", mode, 0);
        cl_dynamic_dialog* dialog = open_saved_views();
        ASSERT_NE(nullptr, dialog);
        ASSERT_EQ((std::vector<std::string>{mode ? "Long" : "  Long", mode ? "Tall" : "  Tall", mode ? "Torn" : "  Torn"}),
                  list_texts(dialog));
        const CImageList& list = mode ? dialog->get_thumbnail_box("thumbnail")->thumbnails
                                      : dialog->get_thumbnail_box("thumbnail")->small_images;
        for (const auto& c : cases) {
            if (c.mode != mode) continue;
            const COLORREF actual = list_pixel(list, c.row, c.x, c.y);
            EXPECT_TRUE(c.exact ? actual == c.colour : is_near(actual, c.colour))
                << "mode " << mode << " row " << c.row << " at " << c.x << "," << c.y << ": " << std::hex << actual;
        }
        dialog->DestroyWindow();
    }
    EXPECT_TRUE(traces.has_line("Cannot get bitmap, sfile_name: " + broken + " "));
}

// A category of many views opens with the pictures in view drawn; the rest are drawn while the user
// does nothing, a few on each tick of the timer.
TEST_F(saved_views_test, a_long_category_shows_its_first_screen_at_once_and_draws_the_rest_when_idle) {
    const int count = 80;
    // Numbers from 100 to 179 all have three digits, so sorting by name gives the order of
    // creation and row i shows picture i.
    for (int i = 0; i < count; ++i) view("Garden Shed/View " + std::to_string(100 + i) + ".jpg", 30, 20, false);
    global_variables().set_global_int("ilu_cameras_mode", 1, 0);
    cl_dynamic_dialog* dialog = open_saved_views();
    ASSERT_NE(nullptr, dialog);
    cl_thumbnail_box* box = dialog->get_thumbnail_box("thumbnail");
    ASSERT_EQ(count, box->list.GetItemCount());
    // The test pixel at x = 50 falls in the red part: the square covers 20 of the picture's 30
    // columns, about 66 of 100. Black is what a picture not yet drawn shows.
    const COLORREF red = RGB(220, 40, 40), black = RGB(0, 0, 0);
    const list_item_range shown = items_in_view(box->list.m_hWnd);
    ASSERT_EQ(0, shown.first);
    // These limits keep the test meaningful: at least two rows are in view, and the last row,
    // checked below as not yet drawn, is not among them.
    ASSERT_GE(shown.last, 1);
    ASSERT_LT(shown.last, count - 1) << "the list must be longer than its view";
    for (int i = shown.first; i <= shown.last; ++i)
        EXPECT_TRUE(is_near(list_pixel(box->thumbnails, i, 50, 60), red)) << "in view, drawn at once: " << i;
    EXPECT_EQ(black, list_pixel(box->thumbnails, count - 1, 50, 60)) << "out of view: not drawn yet";
    EXPECT_FALSE(box->painter.done());
    // The virtual clock moves on by the ticks that all 80 pictures would take, as if none had been
    // drawn at opening, without any real waiting.
    win::advance_time(count / cl_list_picture_painter::batch * cl_list_picture_painter::tick_milliseconds);
    EXPECT_TRUE(box->painter.done());
    for (int i = 0; i < count; ++i) EXPECT_TRUE(is_near(list_pixel(box->thumbnails, i, 50, 60), red)) << i;
    // A view that takes the list away stops the drawing.
    ::SendMessage(control_of(*dialog, "mode_list"), BM_CLICK, 0, 0);
    dialog->DestroyWindow();
    // Time goes on after the window is gone, so a timer still running would fire here and act on a
    // list that no longer exists.
    win::advance_time(1000);
}

// A drawn picture is kept by its file's name, modification time and size: a dialog opened again draws
// it from there until the file changes.
TEST_F(saved_views_test, a_drawn_picture_is_used_again_until_its_file_changes) {
    // Uncompressed pictures of one size: the file's size stays whatever its colour.
    auto write_picture = [&](const std::string& path, platform::image::rgb_quad colour) {
        platform::image::pixel_image image;
        image.create(40, 20, 24);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) image.set_color(x, y, colour);
        std::vector<std::uint8_t> bytes;
        // The data is a bitmap despite the .jpg name. Without compression its size depends only on
        // width and height, and its colours come back unchanged, so they can be compared exactly.
        platform::image::encode(image, platform::image::image_format::bmp, bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                       static_cast<std::streamsize>(bytes.size()));
    };
    const std::string path = (fs::path(root) / "Garden Shed" / "Kept.jpg").string();
    fs::create_directories(fs::path(path).parent_path());
    write_picture(path, {40, 40, 220, 0});
    global_variables().set_global_int("ilu_cameras_mode", 1, 0);
    // Each call opens a new dialog and destroys it again, so a picture used a second time must
    // have been kept outside the dialog.
    auto shown_colour = [&] {
        cl_dynamic_dialog* dialog = open_saved_views();
        COLORREF c = dialog ? list_pixel(dialog->get_thumbnail_box("thumbnail")->thumbnails, 0, 50, 60) : CLR_INVALID;
        if (dialog) dialog->DestroyWindow();
        return c;
    };
    const COLORREF red = RGB(220, 40, 40), blue = RGB(40, 40, 220);
    EXPECT_EQ(red, shown_colour());
    const auto written = fs::last_write_time(path);
    write_picture(path, {220, 40, 40, 0});
    // Writing gave the file a new time; putting the old one back leaves name, time and size all as
    // before, though the content is now blue. Red on the next opening therefore proves that the
    // file was not drawn again.
    fs::last_write_time(path, written);
    EXPECT_EQ(red, shown_colour()) << "unchanged time and size: the kept picture";
    fs::last_write_time(path, written + std::chrono::seconds(5));
    EXPECT_EQ(blue, shown_colour()) << "a new time: drawn from the file again";
}

}  // namespace
}  // namespace zln
