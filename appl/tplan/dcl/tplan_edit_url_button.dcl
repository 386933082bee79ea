// A URL button of a 3D-PDF page: the label it shows and the web address it opens.
tplan_edit_url_button : dialog {
    label = "Edit URL Button";
    column {
        edit_box { sid = "label"; label = "Button label:"; global = "tplan_scene_label"; characters = 30; set_focus = 1; }
        edit_box { sid = "url"; label = "URL:"; global = "tplan_scene_url"; characters = 30; }
    }
    ok_cancel_row;
}
