// Page set-up tab: the page background, the model view and the logo, each picture beside its choices.
// Every choice reaches its global at once and the page preview shows it.
tplan_page_images_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init"); }
    group_column {
        label = "Background";
        row {
            image_box { sid = "background_image_file"; width = 16; height = 4; align = "top"; }
            column {
                check_box { sid = "background_image"; label = "Background picture"; option_global = "btplan_background_image";
                    command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
                check_box { sid = "tile_background"; label = "Tile the picture"; option_global = "itplan_tile_background";
                    command { dc_report_setup("%dlg%", "", "tile_image"); } }
                row {
                    push_button { sid = "browse_background"; label = "Choose..."; width = 11;
                        command { dc_report_setup("%dlg%", "", "browse_for_background_image_file"); } }
                    push_button { sid = "clear_background"; label = "Clear"; width = 11;
                        command { dc_report_setup("%dlg%", "", "clear_background_image_file"); } }
                }
            }
        }
    }
    group_column {
        label = "Model view";
        row {
            image_box { sid = "model_image_file"; width = 16; height = 4; align = "top"; }
            column {
                radio_button { sid = "page_image_sample"; label = "Sample picture"; option_global = "izlreports_page_image_type"; begin_value = 0;
                    command { dc_report_setup("%dlg%", "", "page_image_type"); } }
                radio_button { sid = "page_image_model"; label = "Model view";
                    command { dc_report_setup("%dlg%", "", "page_image_type"); } }
                radio_button { sid = "page_image_file"; label = "Picture file";
                    command { dc_report_setup("%dlg%", "", "page_image_type"); } }
                push_button { sid = "browse_page_image"; label = "Choose..."; width = 11;
                    command { dc_report_setup("%dlg%", "", "browse_for_page_image_file"); } }
            }
        }
        row {
            value_box { sid = "image_height"; label = "Height:"; option_global = "rtplan_image_height"; format = "F"; decimal_places = 2;
                min_value = 0.1; max_value = 40; increment = 0.25; width = 22;
                command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
            check_box { sid = "image_border"; label = "Border"; option_global = "btplan_image_border"; getvals = 1;
                command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
        }
    }
    group_column {
        label = "Logo";
        row {
            image_box { sid = "attribute_logo_file"; width = 16; height = 3; align = "top"; }
            column {
                row {
                    push_button { sid = "browse_logo"; label = "Choose..."; width = 11;
                        command { dc_report_setup("attribute_logo_file", "Logo Image File", "image", "tplan_logo_image_file"); } }
                    push_button { sid = "clear_logo"; label = "Clear"; width = 11;
                        command { dc_report_setup("%dlg%", "", "clear_logo_image"); } }
                }
                check_box { sid = "logo_border"; label = "Border"; option_global = "btplan_logo_border"; getvals = 1;
                    command { dc_report_setup("%dlg%", "", "display_tplan_page"); } }
            }
        }
    }
}
