#pragma once
// The input box: a small modal dialog that asks for one line of text. The caller sets the title, the
// prompt and the text, runs it, and reads the text after OK; Cancel leaves the text as it was.
#include <string>

#include "platform/win/afx/afx_dialog.h"

namespace zln {

inline constexpr UINT input_box_template = 4041;
inline constexpr int input_box_prompt_id = 8011;
inline constexpr int input_box_edit_id = 5605;

class cl_input_box : public CDialog {
public:
    explicit cl_input_box(CWnd* parent);

    // Titled, at the mouse cursor, the whole text selected in the focused edit control.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    std::string title;
    std::string prompt;
    std::string text;
};

}  // namespace zln
