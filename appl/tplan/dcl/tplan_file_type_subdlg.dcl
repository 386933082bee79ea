// The bottom strip beside the output file: whether the report opens when it is made.
tplan_file_type_subdlg : dialog {
    modeless = 1;
    fixed_location = 1;
    row {
        check_box { sid = "launch_report"; label = "Show report when complete"; global = "btplan_launch_report"; }
    }
}
