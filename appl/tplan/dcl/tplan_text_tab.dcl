// The report's texts: title and heading, the introduction and body as rich text, caption and trailer,
// each with its font. The rich-text items are loaded from the files the report dialog wrote when it
// opened and saved into the globals of their names when the dialog collects its pages; their Edit
// buttons open them in the outside rich-text editor.
tplan_text_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command {
        dc_report_setup("%dlg%", "", "show_rtf_data", "tplan_report_intro");
        dc_report_setup("%dlg%", "", "show_rtf_data", "tplan_report_body");
    }
    column {
        row {
            edit_box { sid = "title_text"; label = "Title:"; global = "tplan_report_title"; characters = 40; }
            push_button { sid = "title_edit"; label = "Edit..."; characters = 6;
                command { dc_report_setup("%dlg%", "%sid%", "edit"); } }
            push_button { sid = "title_font"; label = "Font..."; characters = 6;
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
        row {
            edit_box { sid = "heading_text"; label = "Heading:"; global = "tplan_report_heading"; characters = 40; }
            push_button { sid = "heading_edit"; label = "Edit..."; characters = 6;
                command { dc_report_setup("%dlg%", "%sid%", "edit"); } }
            push_button { sid = "heading_font"; label = "Font..."; characters = 6;
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
        row {
            text { sid = "intro_label"; label = "Introduction:"; }
            push_button { sid = "intro_rtf_edit"; label = "Edit..."; characters = 6;
                command { dc_report_setup("%dlg%", "", "edit_rtf_data", "tplan_report_intro"); } }
            push_button { sid = "intro_font"; label = "Font..."; characters = 6;
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
        richedit_box { sid = "tplan_report_intro"; width = 60; height = 5; }
        row {
            edit_box { sid = "caption_text"; label = "Caption:"; global = "tplan_report_caption"; characters = 40; }
            push_button { sid = "caption_edit"; label = "Edit..."; characters = 6;
                command { dc_report_setup("%dlg%", "%sid%", "edit"); } }
            push_button { sid = "caption_font"; label = "Font..."; characters = 6;
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
        row {
            text { sid = "body_label"; label = "Body:"; }
            push_button { sid = "body_rtf_edit"; label = "Edit..."; characters = 6;
                command { dc_report_setup("%dlg%", "", "edit_rtf_data", "tplan_report_body"); } }
            push_button { sid = "body_font"; label = "Font..."; characters = 6;
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
        richedit_box { sid = "tplan_report_body"; width = 60; height = 5; }
        row {
            edit_box { sid = "trailer_text"; label = "Trailer:"; global = "tplan_report_trailer"; characters = 40; }
            push_button { sid = "trailer_edit"; label = "Edit..."; characters = 6;
                command { dc_report_setup("%dlg%", "%sid%", "edit"); } }
            push_button { sid = "trailer_font"; label = "Font..."; characters = 6;
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
    }
}
