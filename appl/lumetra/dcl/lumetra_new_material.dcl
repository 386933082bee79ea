// A new material for the model: the name the material browser proposes (free among the model's
// materials), the category it is filed under and whether it is kept as a user material. The line at
// the top names the group it is made in; the fields are open only while creating is allowed.
lumetra_new_material : dialog {
    label = "New Material";
    init_command { dc_lumetra_new_material("", "init"); }
    column {
        text { sid = "selected_group"; characters = 40; }
        edit_box { sid = "slu_new_material_name"; label = "Material name:"; global = "slu_new_material_name"; characters = 32; set_focus = 1; }
        edit_box { sid = "slu_new_material_cat"; label = "Category:"; global = "slu_new_material_cat"; characters = 32; }
        check_box { sid = "ilu_make_user_matl"; label = "Keep as a user material"; global = "ilu_make_user_matl"; }
    }
    ok_cancel_row;
}
