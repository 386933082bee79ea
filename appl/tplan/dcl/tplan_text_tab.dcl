// The report's texts: title and heading, the introduction and body as rich text, caption and trailer,
// each with its font. Labels stand in one column, the fields start on one line beside them and the
// buttons stand in one column after the fields. The rich-text items show the introduction and body
// documents without the heading and trailer, which their own boxes edit; the report dialog puts them
// back when it collects the page. Their Edit buttons open them in the outside rich-text editor.
tplan_text_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    init_command {
        dc_report_setup("%dlg%", "", "show_rtf_data", "tplan_report_intro");
        dc_report_setup("%dlg%", "", "show_rtf_data", "tplan_report_body");
    }
    column {
        row {
            text { sid = "title_label"; label = "Title:"; width = 14; }
            edit_box { sid = "title_text"; option_global = "tplan_report_title"; characters = 40; }
            push_button { sid = "title_edit"; label = "Edit..."; width = 12;
                command { dc_report_setup("%dlg%", "%sid%", "edit"); } }
            push_button { sid = "title_font"; label = "Font..."; width = 12;
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
        row {
            text { sid = "heading_label"; label = "Heading:"; width = 14; }
            edit_box { sid = "heading_text"; option_global = "tplan_report_heading"; characters = 40; }
            push_button { sid = "heading_edit"; label = "Edit..."; width = 12;
                command { dc_report_setup("%dlg%", "%sid%", "edit"); } }
            push_button { sid = "heading_font"; label = "Font..."; width = 12;
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
        row {
            text { sid = "intro_label"; label = "Introduction:"; width = 14; align = "top"; nosizey = 1; }
            richedit_box { sid = "tplan_report_intro"; width = 44; height = 5; }
            push_button { sid = "intro_rtf_edit"; label = "Edit..."; width = 12; align = "top";
                command { dc_report_setup("%dlg%", "", "edit_rtf_data", "tplan_report_intro"); } }
            push_button { sid = "intro_font"; label = "Font..."; width = 12; align = "top";
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
        row {
            text { sid = "caption_label"; label = "Caption:"; width = 14; }
            edit_box { sid = "caption_text"; option_global = "tplan_report_caption"; characters = 40; }
            push_button { sid = "caption_edit"; label = "Edit..."; width = 12;
                command { dc_report_setup("%dlg%", "%sid%", "edit"); } }
            push_button { sid = "caption_font"; label = "Font..."; width = 12;
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
        row {
            text { sid = "body_label"; label = "Body:"; width = 14; align = "top"; nosizey = 1; }
            richedit_box { sid = "tplan_report_body"; width = 44; height = 5; }
            push_button { sid = "body_rtf_edit"; label = "Edit..."; width = 12; align = "top";
                command { dc_report_setup("%dlg%", "", "edit_rtf_data", "tplan_report_body"); } }
            push_button { sid = "body_font"; label = "Font..."; width = 12; align = "top";
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
        row {
            text { sid = "trailer_label"; label = "Trailer:"; width = 14; }
            edit_box { sid = "trailer_text"; option_global = "tplan_report_trailer"; characters = 40; }
            push_button { sid = "trailer_edit"; label = "Edit..."; width = 12;
                command { dc_report_setup("%dlg%", "%sid%", "edit"); } }
            push_button { sid = "trailer_font"; label = "Font..."; width = 12;
                command { dc_report_setup("%dlg%", "%sid%", "font"); } }
        }
    }
}
