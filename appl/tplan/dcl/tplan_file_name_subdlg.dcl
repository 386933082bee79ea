// The bottom strip of the report's output file name.
tplan_file_name_subdlg : dialog {
    modeless = 1;
    fixed_location = 1;
    group_row {
        label = "Output file";
        edit_box { sid = "report_file_name"; global = "tplan_report_file_name"; characters = 36; }
        check_box { sid = "make_name_unique"; label = "Unique name"; global = "btplan_make_name_unique"; }
    }
}
