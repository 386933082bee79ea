// Page set-up tab: the page's orientation and the units of its size.
tplan_page_layout_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init"); }
    group_column {
        label = "Orientation";
        radio_button { sid = "portrait"; label = "Portrait"; option_global = "izlreports_page_orientation";
            command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
        radio_button { sid = "landscape"; label = "Landscape";
            command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
    }
    group_column {
        label = "Page size";
        // Not bound: its sub-commands write "tplan_page_size", a refused typed size must change nothing. The
        // sizes stand in the list's own order, Letter first.
        combo_box { sid = "page_combo"; characters = 20; edit = 1; nosort = 1;
            command { dc_report_setup("%dlg%", "", "get_page_size"); }
            edit_command { dc_report_setup("%dlg%", "", "page_combo_edit_command"); } }
        // The list holds the sizes of the units chosen here, so switching units refills it.
        check_box { sid = "page_is_metric"; label = "Sizes in millimetres"; option_global = "izlreports_page_is_metric";
            command { dc_report_setup("%dlg%", "", "change_page_units"); } }
    }
}
