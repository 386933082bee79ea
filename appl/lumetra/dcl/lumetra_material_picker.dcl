// Map Materials, opened over the Material Styles dialog by its Map Materials button.
lumetra_material_picker : dialog {
    label = "Map Materials";
    init_command { dc_material_picker("init"); }
    column {
        text { sid = "picker_note"; label = "Choose the materials to map."; characters = 40; }
    }
    button_row {
        push_button { sid = "IDCANCEL"; label = "Close"; characters = 8; }
    }
}
