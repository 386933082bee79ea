// The sign dialog: the sign picture that Glyphcast made from the sign's text, the drawing scale that
// sizes it in the model (or a size that sets the scale), how it is placed, and its component name.
// Edit runs Glyphcast again; Place accepts the sign.
zltools_get_rtf : dialog {
    label = "Edit Rich Text Document";
    init_command { dc_ovdll_rtf_dlg("init"); }
    row {
        group_column {
            label = "Sign";
            image_box { sid = "sample"; width = 48; height = 24; }
            edit_box { sid = "component_name"; label = "Name:"; global = "srtf_new_component_name"; characters = 24; }
            color_box { sid = "back_color"; label = "Background:"; global = "crtf_back_color"; }
        }
        column {
            group_column {
                label = "Scale";
                row {
                    value_box { sid = "rrtf_prtout_val"; format = "F"; global = "rrtf_prtout_val"; width = 22;
                        command { dc_ovdll_rtf_dlg("update"); } }
                    combo_box { sid = "prtout"; global = "irtf_prtout_unit";
                        value_table "in" = 0; value_table "ft" = 1; value_table "mm" = 2; value_table "cm" = 3;
                        value_table "m" = 4;
                        command { dc_ovdll_rtf_dlg("update"); } }
                    text { sid = "equals"; label = "="; }
                    value_box { sid = "rtf_skpout_val"; format = "F"; global = "rtf_skpout_val"; width = 22;
                        command { dc_ovdll_rtf_dlg("update"); } }
                    combo_box { sid = "skpout"; global = "irtf_skpout_unit";
                        value_table "in" = 0; value_table "ft" = 1; value_table "mm" = 2; value_table "cm" = 3;
                        value_table "m" = 4;
                        command { dc_ovdll_rtf_dlg("update"); } }
                }
                check_box { sid = "override"; label = "Set the size instead"; global = "brtf_override_scale";
                    command { dc_ovdll_rtf_dlg("update"); } }
                row {
                    text { sid = "width_label"; label = "Width:"; }
                    value_box { sid = "width"; format = "F"; global = "rrtf_sign_width"; width = 26;
                        command { dc_ovdll_rtf_dlg("update"); } }
                    text { sid = "height_label"; label = "Height:"; }
                    value_box { sid = "height"; format = "F"; global = "rrtf_sign_height"; width = 26;
                        command { dc_ovdll_rtf_dlg("update"); } }
                }
            }
            group_column {
                label = "Placement";
                radio_button { sid = "orient"; label = "Upright"; global = "irtf_sign_orientation"; begin_value = 1; }
                radio_button { sid = "orient4"; label = "Flat"; }
                check_box { sid = "glue"; label = "Glue to faces"; global = "brtf_glue"; }
                check_box { sid = "always_face"; label = "Always face the camera"; global = "brtf_always_face"; }
                row {
                    text { sid = "offset_label"; label = "Offset:"; }
                    value_box { sid = "offset"; format = "F"; global = "rrtf_sign_offset"; width = 26; }
                }
            }
        }
    }
    button_row {
        push_button { sid = "edit"; label = "Edit Text"; characters = 10;
            command { dc_ovdll_rtf_dlg("create"); } }
        push_button { sid = "place"; label = "Update Sign"; is_default = 1; characters = 10; retire = 1;
            command { dc_set_global_int("irtf_mode", 1); } }
        cancel_button;
    }
}
