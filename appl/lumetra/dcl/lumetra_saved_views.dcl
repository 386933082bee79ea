// Saved Views: views of SketchUp models kept as JPEG images by category. The tree lists the categories,
// the list beside it their views (as a list or as thumbnails), the panel the chosen view's picture and
// camera. A view is saved from SketchUp's current view, loaded back into its camera or chosen as the
// camera to render with; Browse shows a view image from anywhere on disk.
lumetra_saved_views : dialog {
    label = "Saved Views";
    modeless = 1;
    init_command { dc_skp_cameras("init"); }
    row {
        column {
            text { sid = "categories_label"; label = "Categories"; }
            list_tree { sid = "tree_select"; image_name = "IDB_FOLDERS"; width = 28; height = 20;
                command { dc_skp_cameras("tree_select"); } }
        }
        column {
            text { sid = "views_label"; label = "Views"; }
            thumbnail_box { sid = "thumbnail"; thumbnail_width = 100; thumbnail_height = 100; width = 58; height = 18;
                command { dc_skp_cameras("thumb_select"); } }
            row {
                radio_button { sid = "mode_list"; label = "List"; global = "ilu_cameras_mode"; begin_value = 0;
                    getvals = 1; command { dc_skp_cameras("view_mode"); } }
                radio_button { sid = "mode_thumbnails"; label = "Thumbnails";
                    getvals = 1; command { dc_skp_cameras("view_mode"); } }
            }
        }
        column {
            image_box { sid = "model_image"; width = 40; height = 12; }
            text { sid = "camera_name"; global = "slu_camera_name"; characters = 40; }
            text { sid = "camera_persp"; global = "slu_camera_persp"; characters = 40; }
            text { sid = "camera_pixels"; global = "slu_camera_pixels"; characters = 40; }
            text { sid = "camera_eye"; global = "slu_camera_eye"; characters = 40; }
            text { sid = "camera_dir"; global = "slu_camera_dir"; characters = 40; }
            text { sid = "camera_fov"; global = "slu_camera_fov"; characters = 40; }
        }
    }
    button_row {
        push_button { sid = "save_camera"; label = "Save View"; characters = 12;
            command { dc_skp_cameras("save_camera"); } }
        push_button { sid = "load_camera"; label = "Load View"; characters = 12;
            command { dc_skp_cameras("load_camera"); } }
        push_button { sid = "use_camera"; label = "Use for Rendering"; characters = 16;
            command { dc_skp_cameras("use_camera"); } }
        push_button { sid = "browse"; label = "Browse..."; characters = 12;
            command { dc_skp_cameras("browse"); } }
        push_button { sid = "IDCANCEL"; label = "Close"; characters = 8; }
    }
}
