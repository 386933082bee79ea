// A scene button of a 3D-PDF page: the label it shows. The scene it switches to stays as it is.
tplan_edit_scene_button : dialog {
    label = "Edit Scene Button";
    edit_box { sid = "label"; label = "Button label:"; global = "tplan_scene_label"; characters = 30; set_focus = 1; }
    ok_cancel_row;
}
