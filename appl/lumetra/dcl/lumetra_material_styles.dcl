// Material Styles: sets of a model's materials saved by name in categories. The tree lists the
// categories and their styles, the list beside it the selected style's materials (only those the model
// has, or all of them), and the picture shows the model the style was saved from. A style is saved from
// the current model, loaded into it, renamed or deleted (right click on the style in the tree).
lumetra_material_styles : dialog {
    label = "Material Styles";
    modeless = 1;
    init_command { dc_material_styles("init"); }
    row {
        column {
            text { sid = "styles_label"; label = "Styles"; }
            list_tree { sid = "tree_select"; image_name = "IDB_FOLDERS"; width = 30; height = 20;
                command { dc_material_styles("tree_select"); }
                right_click_command { dc_material_styles("right_click_tree"); } }
            row {
                push_button { sid = "expand_tree"; label = "Open All"; characters = 9;
                    command { dc_material_styles("expand_tree"); } }
                push_button { sid = "shrink_tree"; label = "Close All"; characters = 9;
                    command { dc_material_styles("shrink_tree"); } }
                push_button { sid = "refresh"; label = "Refresh"; characters = 9;
                    command { dc_material_styles("refresh"); } }
            }
        }
        column {
            text { sid = "materials_label"; label = "Materials"; }
            thumbnail_box { sid = "thumbnail"; thumbnail_width = 64; thumbnail_height = 64; width = 50; height = 18; }
            row {
                radio_button { sid = "mode_list"; label = "List"; global = "ilu_material_styles_mode"; begin_value = 0;
                    getvals = 1; command { dc_material_styles("tree_select"); } }
                radio_button { sid = "mode_thumbnails"; label = "Thumbnails";
                    getvals = 1; command { dc_material_styles("tree_select"); } }
            }
            row {
                radio_button { sid = "load_model_only"; label = "Materials in the model"; global = "ilu_material_load_mode";
                    begin_value = 0; getvals = 1; command { dc_material_styles("tree_select"); } }
                radio_button { sid = "load_all"; label = "All materials";
                    getvals = 1; command { dc_material_styles("tree_select"); } }
            }
        }
        column {
            text { sid = "model_label"; label = "Model"; }
            image_box { sid = "model_image"; width = 36; height = 12; }
        }
    }
    button_row {
        push_button { sid = "save_style"; label = "Save Style..."; characters = 12;
            command { dc_material_styles("save_style"); } }
        push_button { sid = "load_style"; label = "Load Style"; characters = 12; is_enabled = 0;
            command { dc_material_styles("load_style"); } }
        push_button { sid = "map_materials"; label = "Map Materials..."; characters = 14;
            command { dc_material_styles("map_materials"); } }
        push_button { sid = "IDCANCEL"; label = "Close"; characters = 8; }
    }
}
