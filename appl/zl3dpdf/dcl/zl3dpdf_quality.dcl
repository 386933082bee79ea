// How finely the 3D model is compressed into the PDF, in percent: pictures, positions, textures,
// normals and the diffuse and specular colours. Reset gives back the factory values.
zl3dpdf_quality : dialog {
    label = "3D Quality";
    group_column {
        label = "Quality (0 to 100)";
        edit_box { sid = "jpeg_quality"; label = "Pictures (JPEG):"; option_global = "i3dpdf_jpeg_quality"; characters = 6; }
        edit_box { sid = "pos_quality"; label = "Positions:"; option_global = "i3dpdf_pos_quality"; characters = 6; }
        edit_box { sid = "tex_quality"; label = "Textures:"; option_global = "i3dpdf_tex_quality"; characters = 6; }
        edit_box { sid = "norm_quality"; label = "Normals:"; option_global = "i3dpdf_norm_quality"; characters = 6; }
        edit_box { sid = "dif_quality"; label = "Diffuse colours:"; option_global = "i3dpdf_dif_quality"; characters = 6; }
        edit_box { sid = "spec_quality"; label = "Specular colours:"; option_global = "i3dpdf_spec_quality"; characters = 6; }
        push_button { sid = "reset"; label = "Reset"; characters = 10;
            command { dc_report_setup("%dlg%", "", "reset_pdf_quality"); } }
    }
    ok_cancel_row;
}
