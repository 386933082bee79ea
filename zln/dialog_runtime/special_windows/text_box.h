#pragma once
// The text box: a long text in a resizable modal dialog with a search field, Find, Copy (the whole
// text) and OK; the text can be edited and is read back after OK. Its place and size are kept in the
// profile between uses.
#include <string>

#include "platform/win/afx/afx_dialog.h"
#include "zln/dialog_runtime/items/hover_button.h"
#include "zln/foundation/image/fast_image.h"

namespace zln {

inline constexpr UINT text_box_template = 12100;
inline constexpr UINT text_box_find_picture = 12035;
inline constexpr UINT text_box_copy_picture = 12036;
inline constexpr int text_box_list_id = 45091;
inline constexpr int text_box_search_id = 45090;
inline constexpr int text_box_find_id = 45064;
inline constexpr int text_box_copy_id = 15787;

class cl_text_box : public CDialog {
public:
    // Runs the dialog before it returns. An empty title takes the text's first line; a text without
    // CR LF has its LF line ends made CR LF.
    cl_text_box(CWnd* parent, const std::string& text, const std::string& title);
    ~cl_text_box() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const message_map* GetMessageMap() const override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* draw) override;

    void restore_position();
    void save_position();
    void layout_controls();
    void on_find();
    void on_copy_all();
    void on_ok();

    int result = 0;       // what the modal run returned; 1 for OK
    bool initialised = false;
    cl_fast_image find_picture;
    cl_fast_image copy_picture;
    CHoverButton drawing_state;  // what the face painter reads of the button being drawn
    std::string title;
    std::string text;     // lines end in CR LF; the edited list text after OK
    std::string search_text;
};

// Loads the bitmap resource into the picture with its light grey (192, 192, 192) made the button face.
bool load_button_picture(cl_fast_image& picture, UINT resource_id);

// The dialog template and the two button pictures, registered when the library loads.
void register_text_box_resources();

}  // namespace zln
