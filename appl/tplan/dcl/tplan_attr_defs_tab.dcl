// The partner edition's first report page: the attribute definitions and their formulas, which the
// Define Attributes window edits, and the attributes' quick guide.
tplan_attr_defs_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        text { sid = "attr_defs_note"; label = "Each attribute of a report is defined once: its name, its heading,\nhow its value is shown and the formula that computes it."; }
        row {
            push_button { sid = "define_attributes"; label = "Define Attributes..."; width = 22;
                command { dc_attributes("%dlg%", "", "load"); } }
            push_button { sid = "quick_guide"; label = "Quick Guide..."; width = 22;
                command { dc_attributes("%dlg%", "", "quick_guide"); } }
        }
    }
}
