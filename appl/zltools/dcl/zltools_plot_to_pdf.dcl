// Plot to PDF: the page, its margins and orientation, the drawing's scale or fit, and the output file.
// The page size and margins are offered in inches or millimetres; OK checks them and keeps the settings
// for the plot.
zltools_plot_to_pdf : dialog {
    label = "Plot to PDF";
    init_command { dc_ovdll_pdf_dlg("init"); }
    row {
        group_column {
            label = "Page";
            row {
                radio_button { sid = "units_in"; label = "Inches"; global = "idrolm_pdf_units"; begin_value = 0;
                    command { dc_ovdll_pdf_dlg("units", 0); } }
                radio_button { sid = "units_mm"; label = "Millimetres";
                    command { dc_ovdll_pdf_dlg("units", 1); } }
            }
            combo_box { sid = "page_size"; label = "Size:"; global = "sdrolm_pdf_pagesize"; edit = 1; nosort = 1;
                characters = 18; command { dc_ovdll_pdf_dlg("page_size"); } }
            row {
                radio_button { sid = "orient"; label = "Portrait"; global = "idrolm_pdf_orientation"; begin_value = 0; }
                radio_button { sid = "orient2"; label = "Landscape"; }
            }
            combo_box { sid = "left"; label = "Left:"; edit = 1; nosort = 1; characters = 8; }
            combo_box { sid = "right"; label = "Right:"; edit = 1; nosort = 1; characters = 8; }
            combo_box { sid = "top"; label = "Top:"; edit = 1; nosort = 1; characters = 8; }
            combo_box { sid = "bottom"; label = "Bottom:"; edit = 1; nosort = 1; characters = 8; }
        }
        group_column {
            label = "Drawing";
            align = "top";  // its controls start under its caption, however tall the page group makes it
            check_box { sid = "fit"; label = "Fit to page"; global = "idrolm_pdf_fit_to_page";
                command { dc_ovdll_pdf_dlg("update"); } }
            row {
                edit_box { sid = "pdf_prtout_val"; label = "Scale:"; global = "rdrolm_pdf_prtout_val"; characters = 6; }
                combo_box { sid = "prtout"; global = "idrolm_pdf_printout"; characters = 10;
                    value_table "in" = 0; value_table "ft" = 1; value_table "mm" = 2; value_table "cm" = 3;
                    value_table "m" = 4; }
                text { sid = "equals"; label = "="; characters = 1; }
                edit_box { sid = "pdf_skpout_val"; global = "rdrolm_pdf_skpout_val"; characters = 6; }
                combo_box { sid = "skpout"; global = "idrolm_pdf_skpout"; characters = 10;
                    value_table "in" = 0; value_table "ft" = 1; value_table "mm" = 2; value_table "cm" = 3;
                    value_table "m" = 4; }
            }
            radio_button { sid = "screen"; label = "Current view"; global = "idrolm_pdf_window_type"; begin_value = 0; }
            radio_button { sid = "drawing"; label = "Drawing area"; }
            radio_button { sid = "extents"; label = "Model extents"; }
            radio_button { sid = "screen_fit"; label = "Fit the current view"; }
            radio_button { sid = "drawing_fit"; label = "Fit the drawing area"; }
            check_box { sid = "include_faces"; label = "Include faces"; global = "idrolm_pdf_include_faces"; }
        }
    }
    group_column {
        label = "Output";
        margx = 5;  // in line with the groups above, which their row sets in by the dialog's margin
        row {
            edit_box { sid = "fullpath"; label = "PDF file:"; global = "sdrolm_pdf_fullpath"; characters = 44; }
            push_button { sid = "browse"; label = "Browse..."; characters = 10;
                command { dc_ovdll_pdf_dlg("browse"); } }
        }
        row {
            check_box { sid = "make_unique"; label = "Number the file instead of replacing it";
                global = "idrolm_pdf_make_unique"; }
            check_box { sid = "launch"; label = "Open the PDF afterwards"; global = "idrolm_pdf_launch_reader"; }
        }
    }
    button_row {
        push_button { sid = "plot"; label = "OK"; is_default = 1; characters = 8; getvals = 1;
            command { dc_ovdll_pdf_dlg("OK"); } }
        push_button { sid = "IDCANCEL"; label = "Cancel"; characters = 8; }
    }
}
