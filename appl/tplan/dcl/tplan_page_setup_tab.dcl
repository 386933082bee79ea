// Page set-up tab: the page size.
tplan_page_setup_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init"); }
    group_column {
        label = "Page size";
        // Not bound: its sub-commands write "tplan_page_size", a refused typed size must change nothing. The
        // sizes stand in the list's own order, Letter first.
        combo_box { sid = "page_combo"; characters = 20; edit = 1; nosort = 1;
            command { dc_report_setup("%dlg%", "", "get_page_size"); }
            edit_command { dc_report_setup("%dlg%", "", "page_combo_edit_command"); } }
    }
}
