// The 3D-PDF settings of a report: what the 3D step writes, its quality, a preview and the tutorial.
// A new output format relabels the output strip's buttons.
tplan_3dpdf_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        group_row {
            label = "3D output";
            radio_button { sid = "mode_pdf"; label = "PDF"; global = "i3dpdf_create_mode";
                command { dc_report_setup("%dlg%", "", "3dpdf_file_type"); } }
            radio_button { sid = "mode_u3d"; label = "U3D";
                command { dc_report_setup("%dlg%", "", "3dpdf_file_type"); } }
            radio_button { sid = "mode_html"; label = "HTML";
                command { dc_report_setup("%dlg%", "", "3dpdf_file_type"); } }
            radio_button { sid = "mode_3js"; label = "3JS";
                command { dc_report_setup("%dlg%", "", "3dpdf_file_type"); } }
        }
        check_box { sid = "include_page_data"; label = "Lay out the page data"; option_global = "b3dpdf_include_page_data"; }
        check_box { sid = "no_toggle_buttons"; label = "No toggle buttons"; option_global = "b3dpdf_no_toggle_buttons"; }
        check_box { sid = "transparent_background"; label = "Transparent background"; option_global = "b3dpdf_transparent_background"; }
        check_box { sid = "show_model_layers"; label = "Show the model's layers"; option_global = "b3dpdf_show_model_layers"; }
        row {
            push_button { sid = "opaque_background"; label = "Opaque Background"; characters = 16;
                command { dc_report_setup("%dlg%", "", "clear_transparency_for_backbround"); } }
            push_button { sid = "u3d_quality"; label = "3D Quality"; characters = 12;
                command { dc_report_setup("%dlg%", "", "u3d_quality"); } }
        }
        row {
            push_button { sid = "preview_3dpdf"; label = "Preview"; characters = 12;
                command { dc_report_setup("%dlg%", "", "preview_3dpdf"); } }
            push_button { sid = "help_3dpdf"; label = "3D-PDF Tutorial"; characters = 16;
                command { dc_report_setup("%dlg%", "", "help_3dpdf"); } }
        }
    }
}
