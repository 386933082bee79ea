// Page set-up tab: the page background, the model view and the logo.
tplan_page_images_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    group_column {
        label = "Background";
        image_box { sid = "background_image_file"; width = 20; height = 6; }
        check_box { sid = "background_image"; label = "Background picture"; global = "btplan_background_image"; }
        check_box { sid = "tile_background"; label = "Tile the picture"; global = "itplan_tile_background"; }
    }
    group_column {
        label = "Model view";
        image_box { sid = "model_image_file"; width = 20; height = 6; }
        edit_box { sid = "image_height"; label = "Height:"; global = "rtplan_image_height"; characters = 8; }
        check_box { sid = "image_border"; label = "Border"; global = "btplan_image_border"; }
    }
    group_column {
        label = "Logo";
        image_box { sid = "attribute_logo_file"; width = 20; height = 4; }
        check_box { sid = "logo_border"; label = "Border"; global = "btplan_logo_border"; }
    }
}
