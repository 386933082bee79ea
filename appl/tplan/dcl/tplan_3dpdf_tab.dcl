// The 3D-PDF settings of a report.
tplan_3dpdf_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        check_box { sid = "include_page_data"; label = "Lay out the page data"; global = "b3dpdf_include_page_data"; }
        check_box { sid = "no_toggle_buttons"; label = "No toggle buttons"; global = "b3dpdf_no_toggle_buttons"; }
        check_box { sid = "transparent_background"; label = "Transparent background"; global = "b3dpdf_transparent_background"; }
        check_box { sid = "show_model_layers"; label = "Show the model's layers"; global = "b3dpdf_show_model_layers"; }
    }
}
