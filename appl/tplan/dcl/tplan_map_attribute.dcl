// Mapping component attributes to report attributes: pick an attribute in the tree, then click the
// report attribute whose value it supplies. A new report attribute can be defined here too.
tplan_map_attribute : dialog {
    label = "Map Attributes";
    init_command { dc_map_attribute("init"); }
    post_init_command { dc_map_attribute("post_init"); }
    row {
        column {
            text { sid = "tree_label"; label = "Attributes in the Model"; characters = 36; }
            list_tree { sid = "tree_select"; characters = 36; height = 14;
                command { dc_map_attribute("tree_select"); } }
            button_row {
                push_button { sid = "expand"; label = "Expand"; characters = 8; command { dc_map_attribute("expand_tree"); } }
                push_button { sid = "shrink"; label = "Collapse"; characters = 8; command { dc_map_attribute("shrink_tree"); } }
                push_button { sid = "clear"; label = "Clear"; characters = 8; command { dc_map_attribute("clear"); } }
                push_button { sid = "clear_all"; label = "Clear All"; characters = 8; command { dc_map_attribute("clear_all"); } }
            }
        }
        column {
            text { sid = "list_label"; label = "Report Attributes"; characters = 36; }
            list_box { sid = "attributes"; characters = 36; height = 14;
                command { dc_map_attribute("click_list_box"); } }
            row {
                edit_box { sid = "new_name"; label = "New:"; global = "szl_add_attr_sname"; characters = 18; }
                push_button { sid = "add_attribute"; label = "Add"; characters = 8; getvals = 1;
                    command { dc_map_attribute("add_attribute"); } }
            }
        }
    }
    ok_cancel_row;
}
