// The report's texts: title and heading, the introduction and body as rich text, caption and trailer.
// The rich-text items are saved into the globals of their names when the dialog collects its pages.
tplan_text_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        edit_box { sid = "report_title"; label = "Title:"; global = "tplan_report_title"; characters = 48; }
        edit_box { sid = "report_heading"; label = "Heading:"; global = "tplan_report_heading"; characters = 48; }
        text { sid = "intro_label"; label = "Introduction:"; }
        richedit_box { sid = "tplan_report_intro"; width = 60; height = 5; }
        edit_box { sid = "report_caption"; label = "Caption:"; global = "tplan_report_caption"; characters = 48; }
        text { sid = "body_label"; label = "Body:"; }
        richedit_box { sid = "tplan_report_body"; width = 60; height = 5; }
        edit_box { sid = "report_trailer"; label = "Trailer:"; global = "tplan_report_trailer"; characters = 48; }
    }
}
