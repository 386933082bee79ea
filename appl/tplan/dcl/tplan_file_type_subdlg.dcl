// The bottom strip beside the output file: whether the report opens when it is made, the 3D quality,
// the button that opens the report's output file and the button that makes the report. The dialog does not collect this strip, so the box writes its
// global as it is clicked, and the options page, which shows the same choice, shows it at once. The
// buttons are labelled by the output format when the strip is loaded.
tplan_file_type_subdlg : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init_file_type_subdlg"); }
    column {
        check_box { sid = "launch_report"; label = "Show report when complete"; global = "btplan_launch_report";
            getvals = 1; command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
        row {
            push_button { sid = "u3d_quality"; label = "3D Quality";
                command { dc_report_setup("%dlg%", "", "u3d_quality"); } }
            push_button { sid = "open"; label = "Open PDF";
                command { dc_report_setup("%dlg%", "", "open_report_file"); } }
            push_button { sid = "create_3dpdf"; label = "Create PDF";
                command { dc_report_setup("%dlg%", "", "create_3dpdf"); } }
        }
    }
}
