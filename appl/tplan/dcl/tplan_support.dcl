// The support dialog: which edition and version is running, the switches of the trace output, and the
// way to each file and page that support asks for.
tplan_support : dialog {
    label = "%APPNAME% Support";
    modeless = 1;
    column {
        text { sid = "edition"; label = "%APPNAME%"; }
        text { sid = "version"; label = "Version %VER%"; }
        text { sid = "version_date"; label = "%VERDATE%"; }
        text { sid = "copyright"; label = "%COPYRIGHT%"; }
    }
    // Each switch takes effect when ticked: its value is stored first, then the switches are read again.
    group_column {
        label = "Tracing";
        check_box { sid = "use_debug_file"; label = "Use log file"; global = "bcomm_use_debug_file";
            command { dc_set_trace_values(); } }
        check_box { sid = "show_trace_time"; label = "Show the time of each line"; global = "bcomm_show_trace_time";
            command { dc_set_trace_values(); } }
        check_box { sid = "show_trace_memory"; label = "Show memory in use"; global = "bcomm_show_trace_memory";
            command { dc_set_trace_values(); } }
        check_box { sid = "traces_in_ruby"; label = "Show traces in the Ruby console"; global = "bshow_traces_in_ruby";
            command { dc_set_trace_values(); } }
        check_box { sid = "traces_in_release"; label = "Show traces in release"; global = "bcomm_show_traces_in_release";
            command { dc_set_trace_values(); } }
    }
    group_row {
        label = "Files";
        push_button { sid = "show_debug_file"; label = "Trace Log"; width = 19; command { dc_show_debug_file(); } }
        push_button { sid = "show_error_file"; label = "Error List"; width = 19; command { dc_show_error_file(0); } }
        push_button { sid = "show_extraction_log"; label = "Extraction Log"; width = 19;
            command { dc_show_extraction_log_file(); } }
    }
    row {
        push_button { sid = "show_credits"; label = "Credits"; width = 19; command { dc_show_credits(); } }
        push_button { sid = "load_help"; label = "Help"; width = 19; command { dc_load_help("%dlg%"); } }
        push_button { sid = "check_for_updates"; label = "Check for Updates"; width = 19;
            command { dc_check_for_updates(); } }
    }
    close_row;
}
