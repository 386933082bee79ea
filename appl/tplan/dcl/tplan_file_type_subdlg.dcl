// The bottom strip beside the output file: whether the report opens when it is made. The dialog does
// not collect this strip, so the box writes its global as it is clicked.
tplan_file_type_subdlg : dialog {
    modeless = 1;
    fixed_location = 1;
    row {
        check_box { sid = "launch_report"; label = "Show report when complete"; global = "btplan_launch_report";
            getvals = 1; }
    }
}
