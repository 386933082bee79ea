// The strip above the page set-up tabs of "PDF Page Layout": each button shows its tab.
tplan_page_tabs : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init"); }
    row {
        radio_button { sid = "radio_tab_1"; label = "Layout";
            command { dc_report_setup("%dlg%", "", "show_layout_dlg"); } }
        radio_button { sid = "radio_tab_2"; label = "Margins";
            command { dc_report_setup("%dlg%", "", "show_margins_dlg"); } }
        radio_button { sid = "radio_tab_3"; label = "Images";
            command { dc_report_setup("%dlg%", "", "show_images_dlg"); } }
    }
}
