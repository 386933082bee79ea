// Page set-up tab: the buttons a 3D-PDF page carries.
tplan_page_buttons_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    group_column {
        label = "Page buttons";
        list_box { sid = "button_item_list"; characters = 30; height = 8; }
        check_box { sid = "no_toggle_buttons"; label = "No toggle buttons"; global = "b3dpdf_no_toggle_buttons"; }
    }
}
