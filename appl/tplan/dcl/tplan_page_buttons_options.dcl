// How the buttons of a 3D-PDF page look and where they stand: size, spacing, colours, border and
// highlight, and the offset from the page edge. "Move off page" puts the URL buttons outside the page.
tplan_page_buttons_options : dialog {
    label = "Page Button Options";
    group_column {
        label = "Size and Place";
        value_box { sid = "width"; label = "Width:"; format = "F"; option_global = "r3dpdf_button_width"; width = 22; }
        value_box { sid = "height"; label = "Height:"; format = "F"; option_global = "r3dpdf_button_height"; width = 22; }
        value_box { sid = "space"; label = "Space between:"; format = "F"; option_global = "r3dpdf_button_space"; width = 22; }
        row {
            value_box { sid = "offset"; label = "Offset:"; format = "F"; option_global = "r3dpdf_button_offset"; width = 22; }
            push_button { sid = "move_off_page"; label = "Move off page"; characters = 12; getvals = 1;
                command { dc_report_setup("%dlg%", "", "move_url_buttons"); } }
        }
    }
    group_column {
        label = "Look";
        row {
            text { label = "Colour:"; characters = 12; }
            color_box { sid = "color"; option_global = "c3dpdf_button_color"; }
        }
        row {
            text { label = "Border colour:"; characters = 12; }
            color_box { sid = "border_color"; option_global = "c3dpdf_button_border_color"; }
        }
        combo_box { sid = "border_style"; label = "Border:"; option_global = "i3dpdf_button_border_style";
            value_table "Solid" = 0; value_table "Dashed" = 1; value_table "Beveled" = 2;
            value_table "Inset" = 3; value_table "Underline" = 4; }
        combo_box { sid = "highlight"; label = "When clicked:"; option_global = "i3dpdf_button_hightlight_mode";
            value_table "No highlight" = 0; value_table "Invert" = 1; value_table "Outline" = 2;
            value_table "Push" = 3; }
    }
    ok_cancel_row;
}
