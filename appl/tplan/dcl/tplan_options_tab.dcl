// Further report options. Opening the page brings the plain report texts into their RTF form.
tplan_options_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init_report_options"); }
    column {
        check_box { sid = "launch_report"; label = "Show the report when it is complete"; global = "btplan_launch_report"; }
        check_box { sid = "fit_tables"; label = "Fit tables to the page width"; global = "btplan_fit_tables_to_width"; }
        check_box { sid = "include_report"; label = "Include the report table"; global = "bzlreports_include_report"; }
        push_button { sid = "show_log_file"; label = "Show Log File"; characters = 14;
            command { dc_report_setup("%dlg%", "", "show_log_file"); } }
    }
}
