// The attribute report: tick the attributes that become columns of the report, keep or reuse the
// report's settings in a file, and see the area-by-material entries of the model.
tplan_attribute_report : dialog {
    label = "Attribute Report";
    row {
        group_column {
            label = "Report Columns";
            selection_list_box { sid = "report_list"; characters = 40; height = 14;
                init_command { dc_attribute_report("x", "%sid%", "init_list"); }
                command { dc_attribute_report("x", "%sid%", "click_list_box"); } }
            button_row {
                push_button { sid = "check_all"; label = "All"; characters = 8;
                    command { dc_attribute_report("x", "report_list", "check_all_list_box"); } }
                push_button { sid = "clear_all"; label = "None"; characters = 8;
                    command { dc_attribute_report("x", "report_list", "clear_list_box"); } }
                push_button { sid = "save"; label = "Save..."; characters = 8;
                    command { dc_attribute_report("x", "report_list", "Save"); } }
                push_button { sid = "load"; label = "Load..."; characters = 8;
                    command { dc_attribute_report("x", "report_list", "Load"); } }
            }
        }
        group_column {
            label = "Area by Material";
            list_box { sid = "list_box_2"; characters = 36; height = 14;
                init_command { dc_attribute_report("x", "list_box_2", "init_list_2"); }
                command { dc_report_setup("%dlg%", "", "click_list_box2"); } }
            button_row {
                push_button { sid = "add"; label = "Add"; characters = 8;
                    command { dc_report_setup("%dlg%", "", "area_by_material"); } }
                push_button { sid = "edit"; label = "Edit"; characters = 8;
                    command { dc_report_setup("%dlg%", "", "area_by_material_select"); } }
                push_button { sid = "remove"; label = "Remove"; characters = 8;
                    command { dc_attribute_report("x", "list_box_2", "remove_area_by_material"); } }
                push_button { sid = "clear_all_matls"; label = "Remove All"; characters = 10;
                    command { dc_attribute_report("x", "list_box_2", "clear_all_matls"); } }
            }
        }
    }
    button_row {
        push_button { sid = "create_report"; label = "Create Report"; is_default = 1; characters = 12; retire = 1;
            command { dc_attribute_report("x", "report_list", "OnOK"); } }
        push_button { sid = "close"; label = "Close"; characters = 8; retire = 1;
            command { dc_attribute_report("x", "report_list", "Close"); } }
        push_button { sid = "IDCANCEL"; label = "Cancel"; characters = 8; }
    }
}
