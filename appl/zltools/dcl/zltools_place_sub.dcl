// The placing controls beside the component browser's preview: which face of the new component meets
// the selected one when it is placed beside it.
zltools_place_sub : dialog {
    label = "Placing";
    group_column {
        label = "Stack";
        radio_button { sid = "stack_tb"; label = "Top on bottom"; global = "izltools_place_stacking"; begin_value = 0;
            command { dc_set_global_int("izltools_place_stacking", 0); } }
        radio_button { sid = "stack_tt"; label = "Top on top";
            command { dc_set_global_int("izltools_place_stacking", 1); } }
        radio_button { sid = "stack_bb"; label = "Bottom on bottom";
            command { dc_set_global_int("izltools_place_stacking", 2); } }
        radio_button { sid = "stack_bt"; label = "Bottom on top";
            command { dc_set_global_int("izltools_place_stacking", 3); } }
    }
}
