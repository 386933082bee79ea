#pragma once
// The class library's HTML edit control made creatable at run time, as the html box item makes it, and
// the private message that asks a dialog to fill its html box once pending messages are handled.
#include "platform/win/html/afx_html.h"

namespace zln {

inline constexpr UINT WM_ZLN_INIT_HTML = 12097;

class CHtmlEditCtrlEx : public CHtmlEditCtrl {
public:
    static constexpr const char* runtime_class_name = "CHtmlEditCtrlEx";
    static CHtmlEditCtrlEx* CreateObject() { return new CHtmlEditCtrlEx; }
};

}  // namespace zln
