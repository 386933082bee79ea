// Saving the model's materials as a material style: the category it goes into (levels separated by "/"
// or "\") and the style's name, both proposed by the library before the dialog opens.
lumetra_save_material_style : dialog {
    label = "Save Material Style";
    column {
        edit_box { sid = "category"; label = "Category:"; global = "slu_material_style_category"; characters = 40; }
        edit_box { sid = "name"; label = "Style name:"; global = "slu_material_style_name"; characters = 40; set_focus = 1; }
    }
    ok_cancel_row;
}
