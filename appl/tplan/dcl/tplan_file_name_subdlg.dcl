// The bottom strip of the report's output file name. Loading it prepares the name (document defaults,
// a ".csv" name made ".pdf"); Browse chooses the folder and name together.
tplan_file_name_subdlg : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init_create_report_tab"); }
    group_column {
        label = "Output file";
        row {
            edit_box { sid = "report_file_name"; option_global = "tplan_report_file_name"; characters = 30;
                edit_command { dc_report_setup("%dlg%", "%sid%", "share_report_output_path"); } }
            push_button { sid = "browse"; label = "Browse...";
                command { dc_report_setup("%dlg%", "", "browse_for_output_file"); } }
        }
        check_box { sid = "make_name_unique"; label = "Unique name"; global = "btplan_make_name_unique"; }
    }
}
