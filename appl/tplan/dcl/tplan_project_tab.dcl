// The project the report belongs to: its name, its folder and the components folder, the default
// settings kept in the project folder, the factory values and the report format. Labels stand in one
// column, the fields start on one line beside them and each folder's buttons follow its field.
tplan_project_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        group_column {
            label = "Project";
            row {
                text { sid = "project_name_label"; label = "Project name:"; width = 19; }
                edit_box { sid = "project_name"; option_global = "tplan_project_name"; characters = 36; }
            }
            row {
                text { sid = "project_folder_label"; label = "Project folder:"; width = 19; }
                edit_box { sid = "project_folder"; global = "scomm_project_folder"; characters = 36; }
                push_button { sid = "project"; label = "Browse..."; width = 12;
                    command { dc_report_setup("%dlg%", "%sid%", "project"); } }
                push_button { sid = "clear_project"; label = "Clear"; width = 12;
                    command { dc_report_setup("%dlg%", "%sid%", "clear_project"); } }
            }
            row {
                text { sid = "components_folder_label"; label = "Components folder:"; width = 19; }
                edit_box { sid = "components_folder"; global = "scomm_components_folder"; characters = 36; }
                push_button { sid = "components"; label = "Browse..."; width = 12;
                    command { dc_report_setup("%dlg%", "%sid%", "components"); } }
                push_button { sid = "clear_components"; label = "Clear"; width = 12;
                    command { dc_report_setup("%dlg%", "%sid%", "clear_components"); } }
            }
        }
        group_column {
            label = "Report settings";
            row {
                text { sid = "defaults_note"; label = "The project folder keeps default settings for its reports."; }
            }
            row {
                push_button { sid = "save_defaults"; label = "Save Defaults"; width = 19;
                    command { dc_report_setup("%dlg%", "%sid%", "save_defaults"); } }
                push_button { sid = "load_defaults"; label = "Load Defaults"; width = 19;
                    command { dc_report_setup("%dlg%", "%sid%", "load_defaults"); } }
                push_button { sid = "load_factory"; label = "Factory Settings"; width = 19;
                    command { dc_report_setup("%dlg%", "%sid%", "load_factory"); } }
                push_button { sid = "format_report"; label = "Report Format..."; width = 19;
                    command { dc_report_setup("%dlg%", "%sid%", "format_report"); } }
            }
        }
    }
}
