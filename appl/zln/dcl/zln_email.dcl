// The support e-mail with a plain-text message: to whom it goes, who sends it (the address typed twice),
// the subject and the message. Send checks the entries and sends; the dialog stays open on a refusal.
zln_email : dialog {
    label = "Send Email to Support";
    post_init_command { dc_send_email("post_init"); }
    column {
        edit_box { sid = "to"; label = "To:"; global = "szln_to_name_and_email"; characters = 60; read_only = 1; }
        edit_box { sid = "sender_name"; label = "Your name:"; global = "szln_sender_name"; characters = 60; set_focus = 1; }
        edit_box { sid = "sender_address"; label = "Your email address:"; global = "szln_sender_email_address"; characters = 60; }
        edit_box { sid = "sender_address2"; label = "Confirm email address:"; global = "szln_sender_email_address2"; characters = 60; }
        edit_box { sid = "subject"; label = "Subject:"; global = "szln_email_subject"; characters = 60; }
        edit_box { sid = "body"; label = "Message:"; global = "szln_email_body"; multi_line = 1; characters = 60; height = 12; }
    }
    button_row {
        push_button { sid = "send"; label = "Send"; is_default = 1; characters = 8; command { dc_send_email("send"); } }
        push_button { sid = "IDCANCEL"; label = "Cancel"; characters = 8; }
    }
}
