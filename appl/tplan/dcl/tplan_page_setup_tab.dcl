// Page set-up tab: the page size.
tplan_page_setup_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    group_column {
        label = "Page size";
        combo_box { sid = "page_combo"; global = "tplan_page_size"; characters = 20; }
    }
}
