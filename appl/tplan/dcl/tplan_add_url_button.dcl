// A new URL button of a 3D-PDF page: its label, which no other button may have, and the web address.
tplan_add_url_button : dialog {
    label = "Add URL Button";
    column {
        edit_box { sid = "label"; label = "Button label:"; global = "tplan_scene_label"; characters = 30; set_focus = 1; }
        edit_box { sid = "url"; label = "URL:"; global = "tplan_scene_url"; characters = 30; }
    }
    ok_cancel_row;
}
