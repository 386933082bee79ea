// The start dialog: the tutorial page is loaded into the tab box once the window is there.
zln_open_model_tabs : dialog {
    label = "Getting Started with %APPNAME%";
    modeless = 1;
    sub_dialog_control = "subdlg";
    post_init_command { dc_dynamic_tab("subdlg"); }
    text { sid = "welcome"; label = "Open a sample model or follow a tutorial to make your first quantity report."; }
    tab_ctrl { sid = "subdlg"; width = 100; height = 16;
        init_command { dc_add_tab("Tutorials", "lumetra_tutorial_tabs", "", ""); }
        command { dc_do_tab("", ""); } }
    close_row;
}
