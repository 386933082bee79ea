// The report's output as a page of its own: the file it is written to and whether it opens when made.
tplan_report_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        edit_box { sid = "report_file_name"; label = "File name:"; option_global = "tplan_report_file_name"; characters = 36; }
        edit_box { sid = "report_output_folder"; label = "Folder:"; option_global = "tplan_report_output_folder"; characters = 36; }
        check_box { sid = "launch_report"; label = "Show the report when it is complete"; global = "btplan_launch_report"; }
    }
}
