// Offers a file the library has just written: open it with its program, open its folder, or choose the
// program that opens files of its kind.
comm_launch_file : dialog {
    label = "File Saved";
    text { sid = "message"; global = "scomm_launch_file_message"; characters = 44; }
    text { sid = "file"; global = "scomm_launch_file_name"; compact_path = 50; characters = 44; }
    row {
        text { label = "Opens with:"; }
        text { sid = "program"; global = "scomm_launch_application"; characters = 30; }
    }
    button_row {
        push_button { sid = "open_file"; label = "Open"; is_default = 1; characters = 8;
            command { dc_launch_file("open_file"); } }
        push_button { sid = "open_folder"; label = "Open Folder"; characters = 12;
            command { dc_launch_file("open_folder"); } }
        push_button { sid = "browse"; label = "Choose Program"; characters = 14;
            command { dc_launch_file("browse"); } }
        push_button { sid = "IDCANCEL"; label = "Close"; characters = 8; }
    }
}
