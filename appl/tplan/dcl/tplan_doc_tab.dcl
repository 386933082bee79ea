// The PDF document's properties and how a reader opens it. Opening the page gives an edition its own
// document texts where the product's still stand, and prepares the output name shown with its folder.
tplan_doc_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init_create_report_tab"); }
    column {
        group_column {
            label = "Document";
            edit_box { sid = "pdf_title"; label = "Title:"; global = "spdf_title"; characters = 40; }
            edit_box { sid = "pdf_subject"; label = "Subject:"; global = "spdf_subject"; characters = 40; }
            edit_box { sid = "pdf_author"; label = "Author:"; global = "spdf_author"; characters = 40; }
        }
        group_column {
            label = "Fonts and viewer";
            check_box { sid = "embed_fonts"; label = "Embed the fonts"; global = "bzlreports_embed_fonts"; }
            check_box { sid = "subset_fonts"; label = "Embed only the characters used"; global = "bzlreports_subset_embeded_fonts"; }
            check_box { sid = "hide_toolbar"; label = "Hide the reader's tool bar"; global = "bpdf_hide_toolbar"; }
            check_box { sid = "hide_menubar"; label = "Hide the reader's menu bar"; global = "bpdf_hide_menubar"; }
            check_box { sid = "hide_sidebar"; label = "Hide the reader's side bar"; global = "bpdf_hide_sidebar"; }
        }
        group_column {
            label = "Document file";
            edit_box { sid = "report_file_name"; label = "File name:"; global = "tplan_report_file_name"; characters = 40; }
            edit_box { sid = "report_output_folder"; label = "Folder:"; global = "tplan_report_output_folder"; characters = 40; }
            push_button { sid = "browse"; label = "Browse..."; characters = 12;
                command { dc_report_setup("%dlg%", "", "browse_for_output_file"); } }
        }
    }
}
