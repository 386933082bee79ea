// Further report options. Opening the page brings the plain report texts into their RTF form. Whether
// the report opens when it is made is also shown by the output type strip: each box stores its global
// as it is clicked and the report dialog shows it in the other.
tplan_options_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init_report_options"); }
    column {
        check_box { sid = "launch_report"; label = "Show report when complete"; global = "btplan_launch_report"; getvals = 1;
            command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
        check_box { sid = "fit_tables"; label = "Fit tables to the page width"; option_global = "btplan_fit_tables_to_width"; getvals = 1;
            command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
        check_box { sid = "include_report"; label = "Include the report table"; option_global = "bzlreports_include_report"; getvals = 1;
            command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
    }
}
