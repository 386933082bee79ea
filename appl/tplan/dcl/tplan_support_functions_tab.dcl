// The report page of support functions: what helps when a report does not come out as expected.
tplan_support_functions_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        text { sid = "support_note"; label = "When a report does not come out as expected, the trace log\nshows each step that made it."; }
    }
}
