// Page set-up tab: the buttons a 3D-PDF page carries, and the report set-up command's button sub-commands
// that add, edit, order and remove them.
tplan_page_buttons_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    group_column {
        label = "Page buttons";
        row {
            list_box { sid = "button_item_list"; characters = 30; height = 10;
                init_command { dc_report_setup("%dlg%", "", "show_buttons_in_list"); } }
            column {
                push_button { sid = "add_all"; label = "Add All Scenes"; width = 18;
                    command { dc_report_setup("%dlg%", "", "add_all_scenes"); } }
                push_button { sid = "add_scene"; label = "Add Scene..."; width = 18;
                    command { dc_report_setup("%dlg%", "", "add_scene_button"); } }
                push_button { sid = "add_url"; label = "Add URL..."; width = 18;
                    command { dc_report_setup("%dlg%", "", "add_url_button"); } }
                push_button { sid = "edit"; label = "Edit..."; width = 18;
                    command { dc_report_setup("%dlg%", "", "edit_button"); } }
                push_button { sid = "remove"; label = "Remove"; width = 18;
                    command { dc_report_setup("%dlg%", "", "remove_button"); } }
                push_button { sid = "remove_all"; label = "Remove All"; width = 18;
                    command { dc_report_setup("%dlg%", "", "remove_all_buttons"); } }
                push_button { sid = "up"; label = "Move Up"; width = 18;
                    command { dc_report_setup("%dlg%", "", "button_up"); } }
                push_button { sid = "down"; label = "Move Down"; width = 18;
                    command { dc_report_setup("%dlg%", "", "button_dn"); } }
                push_button { sid = "options"; label = "Options..."; width = 18;
                    command { dc_report_setup("%dlg%", "", "button_options"); } }
            }
        }
        check_box { sid = "no_toggle_buttons"; label = "No toggle buttons"; option_global = "b3dpdf_no_toggle_buttons"; }
    }
}
