// Further report options.
tplan_options_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        check_box { sid = "launch_report"; label = "Show the report when it is complete"; global = "btplan_launch_report"; }
        check_box { sid = "fit_tables"; label = "Fit tables to the page width"; global = "btplan_fit_tables_to_width"; }
        check_box { sid = "include_report"; label = "Include the report table"; global = "bzlreports_include_report"; }
    }
}
