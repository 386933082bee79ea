// One report attribute: its name and heading, how its value is shown, and where it appears. The controls
// hold the attribute's edit globals; the type decides which options apply (opening keeps the stored
// alignment and decimals, choosing a type sets its own), and an attribute chosen below the calculation is
// put into it with Insert. Previous, Next, New and Apply confirm the dialog like OK and say what comes
// after it.
tplan_edit_attribute : dialog {
    label = "Report Attribute";
    row {
        column {
            edit_box { sid = "sname"; label = "Name:"; global = "szl_add_attr_sname"; characters = 30; set_focus = 1; }
            edit_box { sid = "stitle"; label = "Heading:"; global = "szl_add_attr_stitle"; characters = 30; }
            combo_box { sid = "format"; label = "Type:"; global = "izl_add_attr_format";
                value_table "Text" = 0; value_table "Numeric" = 1; value_table "Database" = 2;
                value_table "Currency" = 3; value_table "Boolean" = 4;
                init_command { dc_report_setup("%dlg%", "", "enable_type_controls"); }
                command { dc_report_setup("%dlg%", "", "enable_controls"); } }
            edit_box { sid = "decimals"; label = "Decimals:"; global = "izl_add_attr_idecimals"; characters = 6; }
            edit_box { sid = "imin_width"; label = "Minimum width:"; global = "izl_add_attr_imin_width"; characters = 6; }
            combo_box { sid = "just"; label = "Alignment:"; global = "izl_add_attr_just";
                value_table "Left" = 0; value_table "Right" = 1; }
            edit_box { sid = "calculation"; label = "Calculation:"; global = "szl_add_attr_calculation"; characters = 30; }
            row {
                combo_box { sid = "calc_attribute"; label = "Attribute:"; characters = 22;
                    init_command { dc_report_setup("%dlg%", "%sid%", "set_attribute_combo", "szl_add_attr_sname"); } }
                push_button { sid = "insert_attribute"; label = "Insert"; characters = 6;
                    command { dc_report_setup("%dlg%", "calc_attribute", "add_attribute"); } }
            }
            combo_box { sid = "extend_from"; label = "Extend from:"; global = "szl_add_attr_extend_from"; characters = 30;
                init_command { dc_report_setup("%dlg%", "%sid%", "set_attribute_combo", "szl_add_attr_sname"); } }
            edit_box { sid = "list_in"; label = "List in:"; global = "szl_add_attr_list_in"; characters = 30; }
        }
        group_column {
            label = "Use";
            check_box { sid = "allow_report"; label = "Report"; global = "bzl_add_attr_allow_report"; }
            check_box { sid = "allow_view"; label = "View"; global = "bzl_add_attr_allow_view"; }
            check_box { sid = "allow_edit"; label = "Edit"; global = "bzl_add_attr_allow_edit"; }
            check_box { sid = "suppress_from_report"; label = "Leave out of the report"; global = "bzl_add_attr_suppress_from_report"; }
            check_box { sid = "show_total"; label = "Show total"; global = "bzl_add_attr_show_total"; }
            check_box { sid = "blank_if_zero"; label = "Blank when zero"; global = "bzl_add_attr_blank_if_zero"; }
            check_box { sid = "do_substitutions"; label = "Substitute texts"; global = "bzl_add_attr_do_substitutions"; }
            check_box { sid = "on_instance"; label = "Read from the instance"; global = "bzl_add_attr_on_instance"; }
            check_box { sid = "skip_if"; label = "Skip when empty"; global = "bzl_add_attr_skip_if"; }
            check_box { sid = "no_drill"; label = "Do not look inside"; global = "bzl_add_attr_no_drill"; }
            check_box { sid = "is_list"; label = "List of values"; global = "bzl_add_attr_is_list"; }
            check_box { sid = "skip_for_sorting"; label = "Not a sort key"; global = "bzl_add_attr_skip_for_sorting"; }
            check_box { sid = "indent_by_level"; label = "Indent by level"; global = "bzl_add_attr_indent_by_level"; }
            check_box { sid = "multi_line"; label = "Several lines"; global = "bzl_add_attr_multi_line"; }
        }
    }
    button_row {
        push_button { sid = "previous"; label = "< Previous"; characters = 10; retire = 1;
            command { dc_set_global_int("itplan_navigate", -1); } }
        push_button { sid = "next"; label = "Next >"; characters = 10; retire = 1;
            command { dc_set_global_int("itplan_navigate", 1); } }
        push_button { sid = "new"; label = "New"; characters = 10; retire = 1;
            command { dc_set_global_int("itplan_navigate", 98); } }
        push_button { sid = "apply"; label = "Apply"; characters = 10; retire = 1;
            command { dc_set_global_int("itplan_navigate", 99); } }
        push_button { sid = "IDOK"; label = "OK"; is_default = 1; characters = 8; }
        push_button { sid = "IDCANCEL"; label = "Cancel"; characters = 8; }
    }
}
