// The named controls that product dialogs include by name: rows of the buttons that end a dialog.
// A button whose sid is "IDOK" ends the dialog with OK, "IDCANCEL" cancels it.

ok_cancel_row : button_row {
    push_button { sid = "IDOK"; label = "OK"; is_default = 1; characters = 8; }
    push_button { sid = "IDCANCEL"; label = "Cancel"; characters = 8; }
}

ok_row : button_row {
    push_button { sid = "IDOK"; label = "OK"; is_default = 1; characters = 8; }
}

close_row : button_row {
    push_button { sid = "IDCANCEL"; label = "Close"; is_default = 1; characters = 8; }
}

help_row : button_row {
    push_button { sid = "help"; label = "Help"; characters = 8; command { dc_load_help("%dlg%"); } }
    spacer { }
    push_button { sid = "IDOK"; label = "OK"; is_default = 1; characters = 8; }
    push_button { sid = "IDCANCEL"; label = "Cancel"; characters = 8; }
}

// A button whose sid is "IDAPPLY" runs the dialog's exit commands and leaves it open.
ok_cancel_apply_row : button_row {
    push_button { sid = "IDOK"; label = "OK"; is_default = 1; characters = 8; }
    push_button { sid = "IDCANCEL"; label = "Cancel"; characters = 8; }
    push_button { sid = "IDAPPLY"; label = "Apply"; characters = 8; }
}

apply_close_row : button_row {
    push_button { sid = "IDAPPLY"; label = "Apply"; characters = 8; }
    push_button { sid = "IDCANCEL"; label = "Close"; is_default = 1; characters = 8; }
}

// A Cancel button for rows whose other buttons are the dialog's own.
cancel_button : push_button { sid = "IDCANCEL"; label = "Cancel"; characters = 8; }
