// The ready-made components page: the kinds and sub-kinds from the maker's list on the left, the
// pictures of the chosen sub-kind in the middle, the chosen component's picture and name on the right.
tplan_load_from_url_tab1 : dialog {
    modeless = 1;
    fixed_location = 1;
    orgy = 22;  // below the tab strip of the ready-made components dialog
    init_command { dc_lights_import("init"); }
    post_init_command { dc_lights_import("post_init"); }
    row {
        list_tree_nochk { sid = "tree_select"; image_name = "IDB_FOLDERS"; width = 44; height = 16;
            command { dc_lights_import("tree_select"); dc_lights_import("enable_buttons"); } }
        thumbnail_box { sid = "thumbnail"; thumbnail_width = 60; thumbnail_height = 60; width = 60; height = 16;
            command { dc_lights_import("thumb_select"); }
            double_click_command { dc_lights_import("double_clicked_item"); } }
        column {
            image_box { sid = "sample"; width = 36; height = 12; }
            text { sid = "image_name"; label = ""; width = 36; }
        }
    }
    row {
        group_row {
            label = "Show";
            radio_button { sid = "mode_list"; label = "List"; global = "ilu_url_compoment_mode"; begin_value = 0;
                command { dc_lights_import("tree_select"); } }
            radio_button { sid = "mode_pictures"; label = "Pictures";
                command { dc_lights_import("tree_select"); } }
            check_box { sid = "large"; label = "Large pictures"; global = "blu_url_compoment_large";
                command { dc_lights_import("tree_select"); } }
        }
    }
    button_row {
        push_button { sid = "lights"; label = "Lights"; characters = 8;
            command { dc_lights_import("import_light_from_warehouse"); } }
        push_button { sid = "mirrors"; label = "Mirrors"; characters = 8;
            command { dc_lights_import("import_mirror_from_warehouse"); } }
        push_button { sid = "trees"; label = "Trees"; characters = 8;
            command { dc_lights_import("import_tree_from_warehouse"); } }
        spacer { }
        push_button { sid = "expand"; label = "Expand"; characters = 8; command { dc_lights_import("expand_tree"); } }
        push_button { sid = "collapse"; label = "Collapse"; characters = 8; command { dc_lights_import("shrink_tree"); } }
        push_button { sid = "refresh"; label = "Refresh List"; characters = 10; command { dc_lights_import("refresh_tree"); } }
        push_button { sid = "place"; label = "Place"; characters = 8; command { dc_lights_import("place_selected"); } }
    }
}
