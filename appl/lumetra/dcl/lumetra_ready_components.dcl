// The ready-made components dialog: the components page in its tab box; OK keeps the chosen component
// for the extension's scripts.
lumetra_ready_components : dialog {
    label = "Ready-Made Components";
    modeless = 1;
    sub_dialog_control = "subdlg";
    init_command { dc_get_components("Lumetra_Ready"); }
    tab_ctrl { sid = "subdlg"; width = 176; height = 27;
        init_command { dc_add_tab("Components", "tplan_load_from_url_tab1", ""); dc_start_tab("", ""); }
        command { dc_do_tab("", ""); } }
    button_row {
        push_button { sid = "IDOK"; label = "OK"; is_default = 1; characters = 8;
            exit_command { dc_lights_import("get_selected_component"); } }
        push_button { sid = "IDCANCEL"; label = "Close"; characters = 8; }
    }
}
