// The report page of attribute filters: which components and groups the report walks.
tplan_filter_tab : dialog {
    modeless = 1;
    fixed_location = 1;
    column {
        text { sid = "filter_note"; label = "Filters decide which components and groups of the model are reported."; }
    }
}
