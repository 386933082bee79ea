// The tutorial page of the start dialog, shown inside its tab box.
lumetra_tutorial_tabs : dialog {
    modeless = 1;
    fixed_location = 1;
    orgy = 22;  // below the tab strip of the start dialog's tab box
    column {
        text { sid = "tutorials"; label = "Tutorials"; }
        text { sid = "intro"; label = "Step by step from a model to its quantity report:"; }
        push_button { sid = "tutorial_first_report"; label = "Your First Report"; width = 26;
            command { dc_load_help("tutorial_first_report"); } }
        push_button { sid = "tutorial_attributes"; label = "Attributes"; width = 26;
            command { dc_load_help("tutorial_attributes"); } }
        push_button { sid = "tutorial_report_layout"; label = "Report Layout"; width = 26;
            command { dc_load_help("tutorial_report_layout"); } }
    }
}
