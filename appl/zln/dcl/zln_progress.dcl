// The progress window of long operations: the message above the bar; each update sets the title.
zln_progress : dialog {
    label = "Progress";
    modeless = 1;
    text { sid = "smess"; label = ""; width = 60; height = 2.3; }
    progress { sid = "progress"; width = 60; }
}
