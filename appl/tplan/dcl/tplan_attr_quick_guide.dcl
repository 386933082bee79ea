// The quick guide to attributes: what they are, the steps from defining one to reporting it, and the
// three sample models that show each kind of quantity.
tplan_attr_quick_guide : dialog {
    label = "Attributes - Quick Guide";
    modeless = 1;
    column {
        text { label = "Attributes are the values that a report lists for each group or component."; }
        text { label = "1. Define an attribute: type its name and press Add, or open Define Attributes."; }
        text { label = "2. Give it a title, a type and the places it may be viewed, edited and reported."; }
        text { label = "3. Select groups or components and use Edit Attributes to enter the values."; }
        text { label = "4. Create a report: each reportable attribute becomes a column."; }
    }
    group_row {
        label = "Sample models";
        push_button { sid = "sample_length"; label = "Lengths"; width = 16;
            command { dc_attributes("%dlg%", "", "open_sample", "Qadro 5D Example 1"); } }
        push_button { sid = "sample_area"; label = "Areas"; width = 16;
            command { dc_attributes("%dlg%", "", "open_sample", "Qadro 5D Example 2"); } }
        push_button { sid = "sample_volume"; label = "Volumes"; width = 16;
            command { dc_attributes("%dlg%", "", "open_sample", "Qadro 5D Example 3"); } }
    }
    row {
        push_button { sid = "define_attributes"; label = "Define Attributes"; width = 24;
            command { dc_attributes("%dlg%", "", "load"); } }
    }
    close_row;
}
