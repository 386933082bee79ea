// The calls on the items of a dialog by id.
#include <climits>
#include <cstdio>
#include <string>

#include "platform/win/dialogs/dialog_api.h"

// Reads and writes a dialog's items by id: GetDlgItem finds the control among the dialog's direct
// children, and the work is then done through window text or button messages. The integer calls
// are built on the text ones, so a number lives in the control only as its text. An id with no
// control gives FALSE or 0, except in CheckRadioButton, which skips it.
BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0) *buffer = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    // The longest text, "-2147483648", takes 12 bytes with its terminator.
    char text[16];
    if (is_signed)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

// Blanks around the number are allowed; anything else, or a value out of range, is not translated.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    // Cleared first, so each early return below reports failure; the 0 it returns could also be a
    // real value.
    if (translated) *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    // The extra byte is for the terminator, and the resize cuts the string to the characters
    // copied.
    std::string text(static_cast<size_t>(GetWindowTextLength(item)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(item, text.data(), static_cast<int>(text.size()))));
    size_t i = 0;
    auto blank = [&](size_t k) { return k < text.size() && (text[k] == ' ' || text[k] == '\t'); };
    while (blank(i)) ++i;
    bool negative = false;
    if (is_signed && i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        // Stops long runs of digits before they can overflow; the exact range is tested below.
        if (value > (long long)UINT_MAX + 1) return 0;
    }
    while (blank(i)) ++i;
    if (!digits || i != text.size()) return 0;
    if (negative) value = -value;
    // Signed, "-2147483648" passes and "2147483648" does not.
    if (is_signed ? (value < INT_MIN || value > INT_MAX) : value > (long long)UINT_MAX) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
    // Both ends are included. A check_id outside the range clears every button in it.
    for (int id = first_id; id <= last_id; ++id)
        if (HWND item = GetDlgItem(dialog, id)) SendMessage(item, BM_SETCHECK, id == check_id ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
