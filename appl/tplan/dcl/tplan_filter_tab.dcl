// The report page of attribute filters: which components and groups the report walks. No setting of
// the library belongs here (the extension's scripts choose what they walk), so the page says what it
// is for.
tplan_filter_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        text { sid = "filter_note"; label = "Filters decide which components and groups of the model\nthe report walks. The extension's scripts apply them\nas they read the model."; }
    }
}
