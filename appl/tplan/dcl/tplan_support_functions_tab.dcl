// The report page of support functions: the support dialog (edition, version, the trace switches and
// the files support asks for) and the trace log, which shows each step that made a report.
tplan_support_functions_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        text { sid = "support_note"; label = "When a report does not come out as expected, the trace log\nshows each step that made it."; }
        row {
            push_button { sid = "support_dialog"; label = "Support..."; width = 19;
                command { dc_load_support_dialog("tplan_support"); } }
            push_button { sid = "show_log_file"; label = "Show Log File"; width = 19;
                command { dc_report_setup("%dlg%", "", "show_log_file"); } }
        }
    }
}
