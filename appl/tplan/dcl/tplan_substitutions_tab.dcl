// The report page of text substitutions: words in per-cent signs in the report texts are replaced by
// their values when the report is made. Collect packs the pairs and adds the texts' new words; the
// page then shows the table as it was stored. Pairs 1 to 8 stand on the left, 9 to 15 on the right.
tplan_substitutions_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        text { sid = "substitutions_note"; label = "A word between per-cent signs in a report text, such as\n%PROJECT%, is replaced by its value when the report is made."; }
        row {
            text { sid = "key_heading_1"; label = "Word"; width = 14; }
            text { sid = "value_heading_1"; label = "Replaced by"; width = 18; }
            text { sid = "key_heading_9"; label = "Word"; width = 14; }
            text { sid = "value_heading_9"; label = "Replaced by"; width = 18; }
        }
        row {
            edit_box { sid = "key_1"; option_global = "stp_substitution_key_1"; characters = 10; }
            edit_box { sid = "value_1"; option_global = "stp_substitution_value_1"; characters = 14; }
            edit_box { sid = "key_9"; option_global = "stp_substitution_key_9"; characters = 10; }
            edit_box { sid = "value_9"; option_global = "stp_substitution_value_9"; characters = 14; }
        }
        row {
            edit_box { sid = "key_2"; option_global = "stp_substitution_key_2"; characters = 10; }
            edit_box { sid = "value_2"; option_global = "stp_substitution_value_2"; characters = 14; }
            edit_box { sid = "key_10"; option_global = "stp_substitution_key_10"; characters = 10; }
            edit_box { sid = "value_10"; option_global = "stp_substitution_value_10"; characters = 14; }
        }
        row {
            edit_box { sid = "key_3"; option_global = "stp_substitution_key_3"; characters = 10; }
            edit_box { sid = "value_3"; option_global = "stp_substitution_value_3"; characters = 14; }
            edit_box { sid = "key_11"; option_global = "stp_substitution_key_11"; characters = 10; }
            edit_box { sid = "value_11"; option_global = "stp_substitution_value_11"; characters = 14; }
        }
        row {
            edit_box { sid = "key_4"; option_global = "stp_substitution_key_4"; characters = 10; }
            edit_box { sid = "value_4"; option_global = "stp_substitution_value_4"; characters = 14; }
            edit_box { sid = "key_12"; option_global = "stp_substitution_key_12"; characters = 10; }
            edit_box { sid = "value_12"; option_global = "stp_substitution_value_12"; characters = 14; }
        }
        row {
            edit_box { sid = "key_5"; option_global = "stp_substitution_key_5"; characters = 10; }
            edit_box { sid = "value_5"; option_global = "stp_substitution_value_5"; characters = 14; }
            edit_box { sid = "key_13"; option_global = "stp_substitution_key_13"; characters = 10; }
            edit_box { sid = "value_13"; option_global = "stp_substitution_value_13"; characters = 14; }
        }
        row {
            edit_box { sid = "key_6"; option_global = "stp_substitution_key_6"; characters = 10; }
            edit_box { sid = "value_6"; option_global = "stp_substitution_value_6"; characters = 14; }
            edit_box { sid = "key_14"; option_global = "stp_substitution_key_14"; characters = 10; }
            edit_box { sid = "value_14"; option_global = "stp_substitution_value_14"; characters = 14; }
        }
        row {
            edit_box { sid = "key_7"; option_global = "stp_substitution_key_7"; characters = 10; }
            edit_box { sid = "value_7"; option_global = "stp_substitution_value_7"; characters = 14; }
            edit_box { sid = "key_15"; option_global = "stp_substitution_key_15"; characters = 10; }
            edit_box { sid = "value_15"; option_global = "stp_substitution_value_15"; characters = 14; }
        }
        row {
            edit_box { sid = "key_8"; option_global = "stp_substitution_key_8"; characters = 10; }
            edit_box { sid = "value_8"; option_global = "stp_substitution_value_8"; characters = 14; }
        }
        push_button { sid = "collect"; label = "Collect from the texts";
            command { dc_report_setup("%dlg%", "", "get_substitutions"); dc_update_dialog(); } }
    }
}
