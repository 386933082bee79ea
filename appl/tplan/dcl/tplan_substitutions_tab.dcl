// The report page of text substitutions: words in per-cent signs in the report texts are replaced by
// their values when the report is made.
tplan_substitutions_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        text { sid = "substitutions_note"; label = "A word between per-cent signs in a report text, such as %PROJECT%,\nis replaced by its value when the report is made."; }
        push_button { sid = "collect"; label = "Collect from the texts"; characters = 20;
            command { dc_report_setup("%dlg%", "", "get_substitutions"); } }
    }
}
