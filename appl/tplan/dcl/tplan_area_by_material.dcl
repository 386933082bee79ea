// One area-by-material entry: the model material whose painted area is added up, the area unit, the
// value per unit, the label and description, and the report attributes that take the name, the
// description, the unit and the value.
tplan_area_by_material : dialog {
    label = "Area by Material";
    init_command { dc_report_setup("%dlg%", "", "init_area_by_materials"); }
    post_init_command { dc_report_setup("%dlg%", "", "post_init_area_by_materials"); }
    group_column {
        label = "Material";
        // In the model's order: the entry's place is the material's place in the model's list.
        combo_box { sid = "material"; label = "Material:"; global = "izl_area_bymatl_matname"; characters = 30; nosort = 1;
            command { dc_report_setup("%dlg%", "", "area_material"); } }
        combo_box { sid = "mode"; label = "Area unit:"; global = "izl_area_bymatl_mode";
            value_table "Sq. ft." = 0; value_table "Sq. in." = 1; value_table "Sq. m." = 2; value_table "Sq. cm." = 3;
            command { dc_report_setup("%dlg%", "", "area_mode"); } }
        edit_box { sid = "value_per_unit"; label = "Value per unit:"; global = "rzl_cost_per_unit"; characters = 12;
            command { dc_report_setup("%dlg%", "", "area_material_value_field"); } }
        edit_box { sid = "label"; label = "Label:"; global = "szl_add_matl_sname"; characters = 30; }
        edit_box { sid = "description"; label = "Description:"; global = "szl_add_matl_desc"; characters = 30; }
    }
    group_column {
        label = "Report Attributes";
        combo_box { sid = "name_field"; label = "Name:"; option_global = "szl_area_name_field"; characters = 24; }
        combo_box { sid = "desc_field"; label = "Description:"; option_global = "szl_area_desc_field"; characters = 24; }
        combo_box { sid = "unit_field"; label = "Unit:"; option_global = "szl_area_field_name"; characters = 24; }
        combo_box { sid = "value_field"; label = "Value:"; option_global = "szl_area_value_field"; characters = 24; }
    }
    ok_cancel_row;
}
