// The project the report belongs to.
tplan_project_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        edit_box { sid = "project_name"; label = "Project name:"; global = "tplan_project_name"; characters = 40; }
    }
}
