// A new scene button of a 3D-PDF page: the scene it switches to (choosing one offers its name as the
// label) and the label. A scene that has a button already gets the new label instead.
tplan_add_scene_button : dialog {
    label = "Add Scene Button";
    column {
        combo_box { sid = "tplan_scene_to_add"; label = "Scene:"; global = "tplan_scene_to_add"; characters = 30;
            init_command { dc_report_setup("%dlg%", "", "fill_scene_combo"); }
            command { dc_report_setup("%dlg%", "%sid%", "select_scene"); } }
        edit_box { sid = "label"; label = "Button label:"; global = "tplan_scene_label"; characters = 30; }
    }
    ok_cancel_row;
}
