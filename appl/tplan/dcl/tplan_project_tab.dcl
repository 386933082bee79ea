// The project the report belongs to: its folder and the components folder, the default settings kept
// there, the factory values and the report format.
tplan_project_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        edit_box { sid = "project_name"; label = "Project name:"; global = "tplan_project_name"; characters = 40; }
        edit_box { sid = "project_folder"; label = "Project folder:"; global = "scomm_project_folder"; characters = 40; }
        row {
            push_button { sid = "project"; label = "Browse...";
                command { dc_report_setup("%dlg%", "%sid%", "project"); } }
            push_button { sid = "clear_project"; label = "Clear";
                command { dc_report_setup("%dlg%", "%sid%", "clear_project"); } }
        }
        edit_box { sid = "components_folder"; label = "Components folder:"; global = "scomm_components_folder"; characters = 40; }
        row {
            push_button { sid = "components"; label = "Browse...";
                command { dc_report_setup("%dlg%", "%sid%", "components"); } }
            push_button { sid = "clear_components"; label = "Clear";
                command { dc_report_setup("%dlg%", "%sid%", "clear_components"); } }
        }
        row {
            push_button { sid = "save_defaults"; label = "Save Defaults";
                command { dc_report_setup("%dlg%", "%sid%", "save_defaults"); } }
            push_button { sid = "load_defaults"; label = "Load Defaults";
                command { dc_report_setup("%dlg%", "%sid%", "load_defaults"); } }
            push_button { sid = "load_factory"; label = "Factory Settings";
                command { dc_report_setup("%dlg%", "%sid%", "load_factory"); } }
            push_button { sid = "format_report"; label = "Report Format";
                command { dc_report_setup("%dlg%", "%sid%", "format_report"); } }
        }
    }
}
