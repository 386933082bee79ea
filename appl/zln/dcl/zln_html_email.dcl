// The support e-mail whose message is HTML: the same entries as the plain form, the message shown and
// edited as HTML. Send takes the HTML from the message box.
zln_html_email : dialog {
    label = "Send Email to Support";
    post_init_command { dc_send_email("post_init"); }
    column {
        edit_box { sid = "to"; label = "To:"; global = "szln_to_name_and_email"; characters = 60; read_only = 1; }
        edit_box { sid = "sender_name"; label = "Your name:"; global = "szln_sender_name"; characters = 60; set_focus = 1; }
        edit_box { sid = "sender_address"; label = "Your email address:"; global = "szln_sender_email_address"; characters = 60; }
        edit_box { sid = "sender_address2"; label = "Confirm email address:"; global = "szln_sender_email_address2"; characters = 60; }
        edit_box { sid = "subject"; label = "Subject:"; global = "szln_email_subject"; characters = 60; }
        html_box { sid = "html_box"; label = "Message:"; global = "szln_email_body"; characters = 60; height = 12; }
    }
    button_row {
        push_button { sid = "send"; label = "Send"; is_default = 1; characters = 8; command { dc_send_email("send"); } }
        push_button { sid = "IDCANCEL"; label = "Cancel"; characters = 8; }
    }
}
