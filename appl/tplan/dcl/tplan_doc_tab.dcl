// The PDF document's properties and how a reader opens it. Opening the page gives an edition its own
// document texts where the product's still stand, and prepares the output name shown with its folder.
// Labels stand in one column and the fields start on one line beside them.
tplan_doc_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command { dc_report_setup("%dlg%", "", "init_create_report_tab"); }
    column {
        group_column {
            label = "Document";
            row {
                text { sid = "pdf_title_label"; label = "Title:"; width = 12; }
                edit_box { sid = "pdf_title"; option_global = "spdf_title"; characters = 44; }
            }
            row {
                text { sid = "pdf_subject_label"; label = "Subject:"; width = 12; }
                edit_box { sid = "pdf_subject"; option_global = "spdf_subject"; characters = 44; }
            }
            row {
                text { sid = "pdf_author_label"; label = "Author:"; width = 12; }
                edit_box { sid = "pdf_author"; option_global = "spdf_author"; characters = 44; }
            }
        }
        group_column {
            label = "Fonts and viewer";
            row {
                column {
                    check_box { sid = "embed_fonts"; label = "Embed the fonts"; option_global = "bzlreports_embed_fonts"; }
                    check_box { sid = "subset_fonts"; label = "Embed only the characters used"; option_global = "bzlreports_subset_embeded_fonts"; }
                    check_box { sid = "hide_toolbar"; label = "Hide the reader's tool bar"; option_global = "bpdf_hide_toolbar"; }
                    check_box { sid = "hide_menubar"; label = "Hide the reader's menu bar"; option_global = "bpdf_hide_menubar"; }
                    check_box { sid = "hide_sidebar"; label = "Hide the reader's side bar"; option_global = "bpdf_hide_sidebar"; }
                }
            }
        }
        group_column {
            label = "Document file";
            row {
                text { sid = "report_file_name_label"; label = "File name:"; width = 12; }
                edit_box { sid = "report_file_name"; option_global = "tplan_report_file_name"; characters = 44;
                    edit_command { dc_report_setup("%dlg%", "%sid%", "share_report_output_path"); } }
            }
            row {
                text { sid = "report_output_folder_label"; label = "Folder:"; width = 12; }
                edit_box { sid = "report_output_folder"; option_global = "tplan_report_output_folder"; characters = 44;
                    edit_command { dc_report_setup("%dlg%", "%sid%", "share_report_output_path"); } }
            }
            row {
                text { sid = "browse_label"; label = ""; width = 12; }
                push_button { sid = "browse"; label = "Browse..."; width = 12;
                    command { dc_report_setup("%dlg%", "", "browse_for_output_file"); } }
            }
        }
    }
}
