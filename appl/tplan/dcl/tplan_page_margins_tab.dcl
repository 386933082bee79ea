// Page set-up tab: the margins of the page, in inches. Each box hands a changed margin to the report
// dialog when the user leaves it (or steps it with its arrows), which takes it into the margins the
// report uses and redraws the preview.
tplan_page_margins_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init"); }
    group_column {
        label = "Margins in inches";
        value_box { sid = "left_margin"; label = "Left:"; option_global = "rlu_left_margin"; format = "F"; decimal_places = 2;
            min_value = 0; max_value = 20; increment = 0.05; width = 22;
            command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
        value_box { sid = "right_margin"; label = "Right:"; option_global = "rlu_right_margin"; format = "F"; decimal_places = 2;
            min_value = 0; max_value = 20; increment = 0.05; width = 22;
            command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
        value_box { sid = "top_margin"; label = "Top:"; option_global = "rlu_top_margin"; format = "F"; decimal_places = 2;
            min_value = 0; max_value = 20; increment = 0.05; width = 22;
            command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
        value_box { sid = "bottom_margin"; label = "Bottom:"; option_global = "rlu_bottom_margin"; format = "F"; decimal_places = 2;
            min_value = 0; max_value = 20; increment = 0.05; width = 22;
            command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
    }
    button_row {
        push_button { sid = "margins_clear"; label = "Clear"; characters = 9;
            command { dc_report_setup("%dlg%", "", "margins_dlg_clear"); } }
        push_button { sid = "margins_defaults"; label = "Defaults"; characters = 9;
            command { dc_report_setup("%dlg%", "", "margins_dlg_defaults"); } }
    }
}
