// The report page that chooses the attribute columns: a ticked row is reported, an unticked one left
// out. Each row's item data is the index of its field definition.
tplan_attribute_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        text { sid = "attribute_note"; label = "Tick the attributes that become columns of the report."; }
        selection_list_box { sid = "list_box_1"; characters = 48; height = 16;
            init_command { dc_attribute_report("x", "%sid%", "init_list"); }
            command { dc_attribute_report("x", "%sid%", "click_list_box"); } }
        button_row {
            push_button { sid = "check_all"; label = "All"; characters = 8;
                command { dc_attribute_report("x", "list_box_1", "check_all_list_box"); } }
            push_button { sid = "clear_all"; label = "None"; characters = 8;
                command { dc_attribute_report("x", "list_box_1", "clear_list_box"); } }
            push_button { sid = "format_report"; label = "Report Format"; characters = 12;
                command { dc_report_setup("%dlg%", "%sid%", "format_report"); } }
        }
    }
}
