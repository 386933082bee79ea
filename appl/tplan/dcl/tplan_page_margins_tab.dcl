// Page set-up tab: the margins of the page, in the page's units.
tplan_page_margins_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init"); }
    group_column {
        label = "Margins";
        edit_box { sid = "left_margin"; label = "Left:"; global = "rlu_left_margin"; characters = 8; }
        edit_box { sid = "right_margin"; label = "Right:"; global = "rlu_right_margin"; characters = 8; }
        edit_box { sid = "top_margin"; label = "Top:"; global = "rlu_top_margin"; characters = 8; }
        edit_box { sid = "bottom_margin"; label = "Bottom:"; global = "rlu_bottom_margin"; characters = 8; }
    }
    button_row {
        push_button { sid = "margins_clear"; label = "Clear"; characters = 9;
            command { dc_report_setup("%dlg%", "", "margins_dlg_clear"); } }
        push_button { sid = "margins_defaults"; label = "Defaults"; characters = 9;
            command { dc_report_setup("%dlg%", "", "margins_dlg_defaults"); } }
    }
}
