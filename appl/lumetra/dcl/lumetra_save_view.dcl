// Saving the current view: the category it goes into (levels separated by "\") and its name, both
// proposed by the Saved Views dialog.
lumetra_save_view : dialog {
    label = "Save View";
    column {
        edit_box { sid = "category"; label = "Category:"; global = "slu_view_category"; characters = 40; }
        edit_box { sid = "name"; label = "View name:"; global = "slu_view_name"; characters = 40; set_focus = 1; }
    }
    ok_cancel_row;
}
