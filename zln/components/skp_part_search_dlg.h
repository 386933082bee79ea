#pragma once
// cl_skp_part_search_dlg: the modal "Component Search" dialog of the component browser's "Adv" button.
// It searches every component of the category tree data for a text in its label, lists the matches
// (one line per part number and description), shows the chosen one's thumbnail and on OK leaves the
// chosen match's index in the global "i_part_search_index" for the browser.
#include <string>
#include <vector>

#include "platform/win/afx/afx_controls.h"
#include "platform/win/afx/afx_dialog.h"
#include "zln/components/component_libtree.h"
#include "zln/imaging/ximage.h"

namespace zln {

inline constexpr UINT part_search_dialog_template = 31029;

// The list line of a match: part number, " - ", description.
std::string format_xref_label(const cl_skp_xref_data& match);

// The matches of the pattern among the tree data's parts, in tree order: labels containing the pattern
// (both upper-cased), one per list line. Empty for an empty pattern.
std::vector<cl_skp_xref_data> search_part_matches(const std::vector<cl_component_libtree_item>& items,
                                                  const std::string& pattern);

class cl_skp_part_search_dlg : public CDialog {
public:
    explicit cl_skp_part_search_dlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const message_map* GetMessageMap() const override;

    void search();
    void fill_match_list();
    void show_selected_match();
    void load_match_thumbnail();
    void on_match_selected();
    void on_ok();

    std::string selected_file_path;
    cl_ximage thumbnail;
    std::string status_text;
    std::string search_pattern;
    int search_type = 0;
    int selected_index = -1;
    cl_component_libtree_data* tree_data = nullptr;
    CListBox match_list;

protected:
    void OnDrawItem(int id, DRAWITEMSTRUCT* draw) override;
};

}  // namespace zln
