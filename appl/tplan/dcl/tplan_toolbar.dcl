// The toolbar: one button for each of the extension's main tasks, run by the extension's own scripts.
tplan_toolbar : dialog {
    label = "%APPNAME%";
    modeless = 1;
    column {
        push_button { sid = "create_report"; label = "Create Report..."; width = 24;
            command { rb_tplan_create_report(); } }
        push_button { sid = "define_attributes"; label = "Define Attributes..."; width = 24;
            command { rb_tplan_define_attributes(); } }
        push_button { sid = "edit_attributes"; label = "Edit Attributes..."; width = 24;
            command { rb_tplan_edit_attributes(); } }
        push_button { sid = "select_by_attributes"; label = "Select by Attributes..."; width = 24;
            command { rb_tplan_select_by_attributes(); } }
        push_button { sid = "support"; label = "Support..."; width = 24;
            command { dc_load_support_dialog("tplan_support"); } }
    }
}
