// The bottom right pane of the Define Attributes window in the partner edition: OK and Cancel, which
// the report set-up command carries out on the window that owns the pane.
tplan_attr_ok_buttons : dialog {
    modeless = 1;
    fixed_location = 1;
    row {
        push_button { sid = "on_ok"; label = "OK"; characters = 8;
            command { dc_report_setup("%dlg%", "", "on_ok"); } }
        push_button { sid = "on_cancel"; label = "Cancel"; characters = 8;
            command { dc_report_setup("%dlg%", "", "on_cancel"); } }
    }
}
