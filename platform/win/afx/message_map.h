#pragma once
// Handler maps of the object layer. A window class lists the messages, commands and notifications
// it handles in a map that it returns from its GetMessageMap override; each map points to its base
// class's map, and the most derived entry that matches wins:
//
//   const message_map* GetMessageMap() const override {
//       static const message_map map{CDialog::GetMessageMap(), {
//           on_message(WM_USER + 1, &my_dialog::on_refresh),
//           on_control(BN_CLICKED, IDC_APPLY, &my_dialog::on_apply),
//           on_notify_ex_range(NM_CLICK, 0, 0xFFFF, &my_dialog::on_any_click),
//       }};
//       return &map;
//   }
//
// The common window messages also have overridable handlers on CWnd itself (OnCreate, OnSize, ...).
#include <functional>
#include <vector>

#include "platform/win/core/win_api.h"

class CWnd;

enum class map_entry_kind {
    message,             // a window message (a reflected one is WM_REFLECT_BASE + the message)
    registered_message,  // a message registered by name
    command,             // WM_COMMAND from an id range with a notification code (0: menus and clicks)
    notify,              // WM_NOTIFY from an id range with a notification code
    reflected_command,   // a control's own WM_COMMAND notification, reflected back to it by its parent
    reflected_notify,    // a control's own WM_NOTIFY, reflected back to it
};

// What a handler is called with.
struct map_call {
    UINT id = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    NMHDR* nmhdr = nullptr;
    LRESULT* result = nullptr;
};

struct message_map_entry {
    map_entry_kind kind = map_entry_kind::message;
    UINT message = 0;
    const char* registered_name = nullptr;
    UINT code = 0;
    UINT first_id = 0;
    UINT last_id = 0;
    // False when an "ex" handler declines the call, so routing goes on past it.
    std::function<bool(CWnd& self, const map_call& call)> handler;
};

struct message_map {
    const message_map* base = nullptr;
    std::vector<message_map_entry> entries;
};

namespace message_map_detail {

template <class T>
T& as(CWnd& self) {
    return static_cast<T&>(self);
}

inline message_map_entry entry(map_entry_kind kind, UINT message, UINT code, UINT first, UINT last,
                               std::function<bool(CWnd&, const map_call&)> handler) {
    message_map_entry e;
    e.kind = kind;
    e.message = message;
    e.code = code;
    e.first_id = first;
    e.last_id = last;
    e.handler = std::move(handler);
    return e;
}

}  // namespace message_map_detail

// ON_MESSAGE: LRESULT handler(WPARAM, LPARAM).
template <class T>
message_map_entry on_message(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    return message_map_detail::entry(map_entry_kind::message, message, 0, 0, 0, [fn](CWnd& self, const map_call& c) {
        LRESULT r = (message_map_detail::as<T>(self).*fn)(c.wparam, c.lparam);
        if (c.result) *c.result = r;
        return true;
    });
}

// ON_REGISTERED_MESSAGE: the id is looked up by name (RegisterWindowMessage) when messages arrive.
template <class T>
message_map_entry on_registered_message(const char* name, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    message_map_entry e = on_message(0, fn);
    e.kind = map_entry_kind::registered_message;
    e.registered_name = name;
    return e;
}

// ON_COMMAND: a menu or accelerator command, or a click notification (code 0) from the id.
template <class T>
message_map_entry on_command(UINT id, void (T::*fn)()) {
    return message_map_detail::entry(map_entry_kind::command, WM_COMMAND, 0, id, id, [fn](CWnd& self, const map_call&) {
        (message_map_detail::as<T>(self).*fn)();
        return true;
    });
}

// ON_CONTROL (ON_BN_CLICKED, ON_EN_CHANGE, ...): a notification code from one control.
template <class T>
message_map_entry on_control(UINT code, UINT id, void (T::*fn)()) {
    message_map_entry e = on_command(id, fn);
    e.code = code;
    return e;
}

// ON_CONTROL_RANGE and ON_COMMAND_RANGE: the handler gets the control's id.
template <class T>
message_map_entry on_control_range(UINT code, UINT first, UINT last, void (T::*fn)(UINT)) {
    return message_map_detail::entry(map_entry_kind::command, WM_COMMAND, code, first, last,
                                     [fn](CWnd& self, const map_call& c) {
                                         (message_map_detail::as<T>(self).*fn)(c.id);
                                         return true;
                                     });
}

// ON_NOTIFY: void handler(NMHDR*, LRESULT*).
template <class T>
message_map_entry on_notify(UINT code, UINT id, void (T::*fn)(NMHDR*, LRESULT*)) {
    return message_map_detail::entry(map_entry_kind::notify, WM_NOTIFY, code, id, id,
                                     [fn](CWnd& self, const map_call& c) {
                                         (message_map_detail::as<T>(self).*fn)(c.nmhdr, c.result);
                                         return true;
                                     });
}

// ON_NOTIFY_RANGE: void handler(UINT id, NMHDR*, LRESULT*).
template <class T>
message_map_entry on_notify_range(UINT code, UINT first, UINT last, void (T::*fn)(UINT, NMHDR*, LRESULT*)) {
    return message_map_detail::entry(map_entry_kind::notify, WM_NOTIFY, code, first, last,
                                     [fn](CWnd& self, const map_call& c) {
                                         (message_map_detail::as<T>(self).*fn)(c.id, c.nmhdr, c.result);
                                         return true;
                                     });
}

// ON_NOTIFY_EX and ON_NOTIFY_EX_RANGE: BOOL handler(UINT id, NMHDR*, LRESULT*); FALSE declines.
template <class T>
message_map_entry on_notify_ex_range(UINT code, UINT first, UINT last, BOOL (T::*fn)(UINT, NMHDR*, LRESULT*)) {
    return message_map_detail::entry(map_entry_kind::notify, WM_NOTIFY, code, first, last,
                                     [fn](CWnd& self, const map_call& c) {
                                         return (message_map_detail::as<T>(self).*fn)(c.id, c.nmhdr, c.result) != FALSE;
                                     });
}

template <class T>
message_map_entry on_notify_ex(UINT code, UINT id, BOOL (T::*fn)(UINT, NMHDR*, LRESULT*)) {
    return on_notify_ex_range(code, id, id, fn);
}

// ON_CONTROL_REFLECT: the control handles its own notification; its parent never sees it.
template <class T>
message_map_entry on_control_reflect(UINT code, void (T::*fn)()) {
    return message_map_detail::entry(map_entry_kind::reflected_command, WM_COMMAND, code, 0, 0,
                                     [fn](CWnd& self, const map_call&) {
                                         (message_map_detail::as<T>(self).*fn)();
                                         return true;
                                     });
}

// ON_CONTROL_REFLECT_EX: FALSE lets the parent handle the notification as well.
template <class T>
message_map_entry on_control_reflect_ex(UINT code, BOOL (T::*fn)()) {
    return message_map_detail::entry(map_entry_kind::reflected_command, WM_COMMAND, code, 0, 0,
                                     [fn](CWnd& self, const map_call&) {
                                         return (message_map_detail::as<T>(self).*fn)() != FALSE;
                                     });
}

// ON_NOTIFY_REFLECT and ON_NOTIFY_REFLECT_EX.
template <class T>
message_map_entry on_notify_reflect(UINT code, void (T::*fn)(NMHDR*, LRESULT*)) {
    return message_map_detail::entry(map_entry_kind::reflected_notify, WM_NOTIFY, code, 0, 0,
                                     [fn](CWnd& self, const map_call& c) {
                                         (message_map_detail::as<T>(self).*fn)(c.nmhdr, c.result);
                                         return true;
                                     });
}

template <class T>
message_map_entry on_notify_reflect_ex(UINT code, BOOL (T::*fn)(NMHDR*, LRESULT*)) {
    return message_map_detail::entry(map_entry_kind::reflected_notify, WM_NOTIFY, code, 0, 0,
                                     [fn](CWnd& self, const map_call& c) {
                                         return (message_map_detail::as<T>(self).*fn)(c.nmhdr, c.result) != FALSE;
                                     });
}

// A reflected window message (owner drawing, control colours, scrolling) handled by the control.
template <class T>
message_map_entry on_message_reflect(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    return on_message(WM_REFLECT_BASE + message, fn);
}
