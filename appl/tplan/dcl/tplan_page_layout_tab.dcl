// Page set-up tab: the page's orientation and the units of its size.
tplan_page_layout_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    group_column {
        label = "Orientation";
        radio_button { sid = "portrait"; label = "Portrait"; global = "izlreports_page_orientation"; }
        radio_button { sid = "landscape"; label = "Landscape"; }
    }
    check_box { sid = "page_is_metric"; label = "Sizes in millimetres"; global = "izlreports_page_is_metric"; }
}
