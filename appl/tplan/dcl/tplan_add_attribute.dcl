// A new report attribute: its name, heading, type and alignment, and where it is offered. The
// controls hold the attribute's edit globals; the edit dialog opens on it once the name is accepted.
tplan_add_attribute : dialog {
    label = "Add Report Attribute";
    column {
        edit_box { sid = "sname"; label = "Name:"; global = "szl_add_attr_sname"; characters = 30; set_focus = 1; }
        edit_box { sid = "stitle"; label = "Heading:"; global = "szl_add_attr_stitle"; characters = 30; }
        combo_box { sid = "format"; label = "Type:"; global = "izl_add_attr_format";
            value_table "Text" = 0; value_table "Numeric" = 1; value_table "Database" = 2;
            value_table "Currency" = 3; value_table "Boolean" = 4;
            init_command { dc_report_setup("%dlg%", "", "enable_controls"); }
            command { dc_report_setup("%dlg%", "", "enable_controls"); } }
        combo_box { sid = "just"; label = "Alignment:"; global = "izl_add_attr_just";
            value_table "Left" = 0; value_table "Right" = 1; }
    }
    group_row {
        label = "Use";
        check_box { sid = "allow_report"; label = "Report"; global = "bzl_add_attr_allow_report"; }
        check_box { sid = "allow_view"; label = "View"; global = "bzl_add_attr_allow_view"; }
        check_box { sid = "allow_edit"; label = "Edit"; global = "bzl_add_attr_allow_edit"; }
    }
    button_row {
        push_button { sid = "IDOK"; label = "OK"; is_default = 1; characters = 8; }
        push_button { sid = "IDCANCEL"; label = "Cancel"; characters = 8; }
    }
}
