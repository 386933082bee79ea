// The bottom left pane of the Define Attributes window in the partner edition: the buttons that add,
// edit and delete a definition and load and save the definitions, which the report set-up command
// carries out on the window that owns the pane.
tplan_attr_def_buttons : dialog {
    modeless = 1;
    fixed_location = 1;
    row {
        push_button { sid = "add_new_attribute"; label = "Add Attribute"; characters = 9;
            command { dc_report_setup("%dlg%", "", "add_new_attribute"); } }
        push_button { sid = "edit_attribute"; label = "Edit"; characters = 6;
            command { dc_report_setup("%dlg%", "", "edit_attribute"); } }
        push_button { sid = "delete_attribute"; label = "Delete"; characters = 6;
            command { dc_report_setup("%dlg%", "", "delete_attribute"); } }
        push_button { sid = "load_style"; label = "Load Attributes"; characters = 9;
            command { dc_report_setup("%dlg%", "", "load_style"); } }
        push_button { sid = "save_style"; label = "Save Attributes"; characters = 9;
            command { dc_report_setup("%dlg%", "", "save_style"); } }
    }
}
