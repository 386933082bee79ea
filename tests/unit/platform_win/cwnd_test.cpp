// The object layer: the handle map, routing with reflection, pre-translation, self-deleting windows
// and subclassing.
#include "platform/win/afx/cwnd.h"

#include "window_test_support.h"

namespace zln::win::testing {
namespace {

using CWndTest = WindowTest;

// A rectangle 80 wide and 30 high. The tests place controls at 10, 100, 200 and 300, so neighbours
// never overlap and each click has one target.
RECT at(int x) { return RECT{x, 10, x + 80, 40}; }

// Performs one queued action at a time and delivers the messages it caused before the next, so a
// later action finds the windows as the earlier one left them.
void run_script() {
    while (perform_next_action()) pump_pending_messages();
}

// A button that handles its own clicks: only through reflection, or (ex) also letting the parent see them.
class reflecting_button : public CWnd {
public:
    explicit reflecting_button(bool lets_parent_see = false) : lets_parent_see_(lets_parent_see) {}
    int clicks = 0;

    // The maps are function statics, built once and shared by every object of the class. A choice
    // made per object therefore needs two maps and not one that changes. Both chain to the base
    // map.
    const message_map* GetMessageMap() const override {
        static const message_map map{CWnd::GetMessageMap(),
                                     {on_control_reflect(BN_CLICKED, &reflecting_button::on_clicked)}};
        static const message_map map_ex{CWnd::GetMessageMap(),
                                        {on_control_reflect_ex(BN_CLICKED, &reflecting_button::on_clicked_ex)}};
        return lets_parent_see_ ? &map_ex : &map;
    }

private:
    void on_clicked() { ++clicks; }
    BOOL on_clicked_ex() {
        ++clicks;
        // FALSE means the message is not finished with, so the parent's map is tried next. The
        // plain reflected handler above returns nothing and ends the routing.
        return FALSE;
    }
    bool lets_parent_see_;
};

class command_parent : public CWnd {
public:
    std::vector<UINT> own;   // ids its OnCommand override took
    std::vector<UINT> from_map;

    // Runs ahead of reflection and of the map. Returning TRUE for id 1 ends the matter there;
    // other ids must go on to the base, which does the reflecting and the map lookup.
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
        if (LOWORD(wparam) == 1) {
            own.push_back(1);
            return TRUE;
        }
        return CWnd::OnCommand(wparam, lparam);
    }

    const message_map* GetMessageMap() const override {
        static const message_map map{CWnd::GetMessageMap(),
                                     {on_control_range(BN_CLICKED, 1, 9, &command_parent::on_button)}};
        return &map;
    }

private:
    void on_button(UINT id) { from_map.push_back(id); }
};

TEST_F(CWndTest, ReflectedCommandReachesTheChildOnlyWhereTheParentFallsThrough) {
    command_parent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, 100, 100, 500, 300, nullptr, nullptr));
    reflecting_button taken_by_parent, reflected, shared(true);
    ASSERT_TRUE(taken_by_parent.Create("TestButton", "", WS_CHILD | WS_VISIBLE, at(10), &parent, 1));
    ASSERT_TRUE(reflected.Create("TestButton", "", WS_CHILD | WS_VISIBLE, at(100), &parent, 2));
    ASSERT_TRUE(shared.Create("TestButton", "", WS_CHILD | WS_VISIBLE, at(200), &parent, 3));
    make_child(parent, 4, at(300), "TestButton");  // no object: nothing to reflect to
    for (int id = 1; id <= 4; ++id) queue_click(window_with_id(id, parent));
    run_script();
    // Four clicks, four routes: id 1 stops at the override, id 2 at its own button, id 3 is seen
    // by the button and the parent, and id 4 has no object and goes straight to the parent's map.
    EXPECT_EQ((std::vector<UINT>{1}), parent.own);
    EXPECT_EQ(0, taken_by_parent.clicks);
    EXPECT_EQ(1, reflected.clicks);
    EXPECT_EQ(1, shared.clicks);
    EXPECT_EQ((std::vector<UINT>{3, 4}), parent.from_map);
    // The map's entry is for BN_CLICKED, which is 0, yet it also takes an accelerator's code 1
    // when lParam names no control.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(5, 1), 0);  // an accelerator: no control, code 1
    EXPECT_EQ((std::vector<UINT>{3, 4, 5}), parent.from_map);
}

class notify_parent : public CWnd {
public:
    std::vector<UINT> asked;
    const message_map* GetMessageMap() const override {
        static const message_map map{CWnd::GetMessageMap(),
                                     {on_notify_ex_range(NM_CLICK, 0, 0xFFFF, &notify_parent::on_click)}};
        return &map;
    }

private:
    BOOL on_click(UINT id, NMHDR*, LRESULT* result) {
        asked.push_back(id);
        *result = 7;
        // The result is written before the handler declines, so for id 5 the test checks that the
        // handler was asked and leaves the returned value alone.
        return id != 5;  // declines id 5
    }
};

class notify_child : public CWnd {
public:
    const message_map* GetMessageMap() const override {
        static const message_map map{CWnd::GetMessageMap(),
                                     {on_notify_reflect(NM_RCLICK, &notify_child::on_right_click)}};
        return &map;
    }

private:
    void on_right_click(NMHDR*, LRESULT* result) { *result = 42; }
};

TEST_F(CWndTest, NotificationsGoToTheControlFirstThenToTheParentsMap) {
    notify_parent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr));
    notify_child child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD, at(10), &parent, 6));
    HWND plain = make_child(parent, 5);
    // Sends WM_NOTIFY as a control would, with its id both in the header and in wParam.
    auto notify = [&](HWND from, UINT code) {
        NMHDR n{from, static_cast<UINT_PTR>(GetDlgCtrlID(from)), code};
        return parent.SendMessage(WM_NOTIFY, n.idFrom, reinterpret_cast<LPARAM>(&n));
    };
    // The child's reflected handler supplies the answer 42. It has no entry for NM_CLICK, so the
    // next notice falls through to the parent, which records id 6 and answers 7.
    EXPECT_EQ(42, notify(child, NM_RCLICK));
    EXPECT_EQ(7, notify(child, NM_CLICK));
    notify(plain, NM_CLICK);
    EXPECT_EQ((std::vector<UINT>{6, 5}), parent.asked);
}

// Writes its name into a list shared with other windows, which shows the order they were asked in.
// The list is held by reference and must outlive the window.
class translating_window : public CWnd {
public:
    translating_window(std::vector<std::string>& order, std::string name) : order_(order), name_(std::move(name)) {}
    bool takes_keys = false;
    BOOL PreTranslateMessage(MSG* msg) override {
        // Other messages pass through the same hook; leaving them out of the list keeps it to one
        // entry per key press and window.
        if (msg->message != WM_KEYDOWN) return FALSE;
        order_.push_back(name_);
        return takes_keys;
    }

private:
    std::vector<std::string>& order_;
    std::string name_;
};

TEST_F(CWndTest, PreTranslateMessageSeesAChildsKeyFirst) {
    std::vector<std::string> order;
    translating_window dialog(order, "dialog"), group(order, "group");
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "Dialog", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
    ASSERT_TRUE(group.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 200}, &dialog, 1));
    HWND field = make_child(group, 2);  // a control without an object of its own
    SetFocus(field);
    queue_key_press(VK_TAB);
    run_script();
    // The field has no object, so the walk starts at its parent, group, and goes up to dialog.
    // Neither took the key, so it was dispatched to the field afterwards.
    EXPECT_EQ((std::vector<std::string>{"group", "dialog"}), order);
    EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN}), messages_of(field, {WM_KEYDOWN}));

    order.clear();
    group.takes_keys = true;
    queue_key_press(VK_TAB);
    run_script();
    EXPECT_EQ((std::vector<std::string>{"group"}), order);
    EXPECT_TRUE(messages_of(field, {WM_KEYDOWN}).empty());  // taken: never dispatched
}

// Owns itself, so it has to be created with new. The flag belongs to the test and must live longer
// than the object, since the destructor writes to it.
class self_deleting : public CWnd {
public:
    explicit self_deleting(bool& freed) : freed_(freed) {}
    ~self_deleting() override { freed_ = true; }
    // Runs after the window is gone, as the last call on the object; nothing may touch a member
    // once it returns.
    void PostNcDestroy() override { delete this; }

private:
    bool& freed_;
};

TEST_F(CWndTest, SelfDeletingModelessWindowIsFreedAtDestroyAndItsHandleGoesStale) {
    // Both ways to the end are tried, DestroyWindow from the program and a close by the user, and
    // both must free the object exactly as the checks below expect.
    for (bool by_the_user : {false, true}) {
        bool freed = false;
        auto* window = new self_deleting(freed);
        ASSERT_TRUE(window->CreateEx(0, nullptr, "Modeless", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 100,
                                     host_window(), nullptr));
        // The handle is copied while the object exists, because window dangles after the destroy
        // and the checks need the handle.
        HWND hwnd = window->m_hWnd;
        EXPECT_EQ(window, CWnd::FromHandlePermanent(hwnd));
        if (by_the_user) {
            queue_close(the_window(hwnd));
            run_script();
        } else {
            window->DestroyWindow();
        }
        EXPECT_TRUE(freed);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
        // A dead handle gets no temporary wrapper either, unlike the live plain control in the
        // handle map test.
        EXPECT_EQ(nullptr, CWnd::FromHandle(hwnd));
    }
    // One whose creation fails is freed too: PostNcDestroy runs for it.
    bool freed = false;
    auto* never = new self_deleting(freed);
    // The object is already freed when this returns FALSE, so never must not be used or deleted
    // afterwards.
    EXPECT_FALSE(never->CreateEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    EXPECT_TRUE(freed);
}

class counting_button : public CWnd {
public:
    int releases = 0;
    void OnLButtonUp(UINT flags, CPoint point) override {
        ++releases;
        // Without this call the button would not see the release, and the parent would get no
        // click notice.
        CWnd::OnLButtonUp(flags, point);  // the button's own procedure still runs
    }
};

TEST_F(CWndTest, SubclassingTakesAnExistingControlsMessagesAndGivesThemBack) {
    command_parent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, 100, 100, 500, 300, nullptr, nullptr));
    HWND button = make_child(parent, 2, at(10), "TestButton");
    // Kept to show later that unsubclassing puts back the very procedure the control had before.
    auto original = GetWindowLongPtr(button, GWLP_WNDPROC);
    counting_button sub;
    ASSERT_TRUE(sub.SubclassDlgItem(2, &parent));
    // The temporary object is refused and destroyed at once. The click that follows shows that the
    // button and its first object still work.
    EXPECT_FALSE(counting_button().SubclassWindow(button));  // one object per window
    queue_click(the_window(button));
    run_script();
    EXPECT_EQ(1, sub.releases);
    EXPECT_EQ((std::vector<UINT>{2}), parent.from_map);

    // Returns the handle, restores the procedure and removes the object from the map. The next
    // click still reaches the parent, giving a second 2, while releases stays at 1.
    EXPECT_EQ(button, sub.UnsubclassWindow());
    EXPECT_EQ(original, GetWindowLongPtr(button, GWLP_WNDPROC));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(button));
    queue_click(the_window(button));
    run_script();
    EXPECT_EQ(1, sub.releases);
    EXPECT_EQ((std::vector<UINT>{2, 2}), parent.from_map);
}

TEST_F(CWndTest, HandleMapTellsObjectsAndTheirTypesAndWrapsOtherWindows) {
    command_parent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    HWND plain = make_child(parent, 1);
    // The cast goes by the type of the object registered for the handle: the same window gives
    // null for another class, and a window without an object gives null even for CWnd.
    EXPECT_EQ(&parent, window_object_cast<command_parent>(parent));
    EXPECT_EQ(nullptr, window_object_cast<reflecting_button>(parent));
    EXPECT_EQ(nullptr, window_object_cast<CWnd>(plain));
    // FromHandle makes a wrapper for a window that has no object and returns the same one when
    // asked again. The wrapper's GetParent finds the parent's real object.
    CWnd* wrapper = CWnd::FromHandle(plain);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(wrapper, CWnd::FromHandle(plain));
    EXPECT_EQ(plain, wrapper->m_hWnd);
    EXPECT_EQ(&parent, wrapper->GetParent());
    char name[16];
    GetClassName(parent, name, sizeof name);
    // A null class name at creation selects the library's default class, AfxWnd.
    EXPECT_STREQ("AfxWnd", name);
    HWND hwnd = parent.m_hWnd;
    {
        command_parent scoped;
        ASSERT_TRUE(scoped.CreateEx(0, nullptr, "Scoped", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        // Copied out because the object ends at the closing brace and takes its window along.
        hwnd = scoped.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hwnd));  // an object takes its window with it
}

// Logs the calls it receives as text, so a test can compare their order and parameters in one
// step. The objects live on the stack, so PostNcDestroy here records the call and deletes nothing.
class lifecycle_window : public CWnd {
public:
    bool refuse = false;
    std::vector<std::string> events;
    int OnCreate(CREATESTRUCT* cs) override {
        events.push_back(std::string("create ") + cs->lpszName);
        // Returning -1 from OnCreate refuses the window: creation fails and PostNcDestroy still
        // runs.
        return refuse ? -1 : CWnd::OnCreate(cs);
    }
    void OnSize(UINT, int cx, int cy) override {
        events.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void OnTimer(UINT_PTR id) override {
        events.push_back("timer " + std::to_string(id));
        // The loop's result carries the timer's id: timer 4 ends it with 104.
        EndModalLoop(static_cast<int>(id) + 100);
    }
    void PostNcDestroy() override { events.push_back("post nc destroy"); }
    const message_map* GetMessageMap() const override {
        static const message_map map{CWnd::GetMessageMap(),
                                     {on_registered_message("ZLN_TEST_PING", &lifecycle_window::on_ping),
                                      on_message_reflect(WM_DRAWITEM, &lifecycle_window::on_draw)}};
        return &map;
    }
    LRESULT on_ping(WPARAM w, LPARAM) {
        events.push_back("ping " + std::to_string(w));
        return 5;
    }
    LRESULT on_draw(WPARAM, LPARAM l) {
        events.push_back("draw " + std::to_string(reinterpret_cast<DRAWITEMSTRUCT*>(l)->CtlID));
        return TRUE;
    }
};

TEST_F(CWndTest, HandlersGetTheirParametersAndCreationCanBeRefused) {
    lifecycle_window refused;
    refused.refuse = true;
    EXPECT_FALSE(refused.CreateEx(0, nullptr, "No", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // No size event appears, because the window is given up before it is first sized.
    EXPECT_EQ((std::vector<std::string>{"create No", "post nc destroy"}), refused.events);
    EXPECT_EQ(nullptr, refused.m_hWnd);

    lifecycle_window w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "Yes", WS_POPUP | WS_BORDER, 0, 0, 50, 40, nullptr, nullptr));
    // The map registers the name in capitals and this call in small letters. Registered message
    // names ignore case, so both get the same number.
    EXPECT_EQ(5, w.SendMessage(RegisterWindowMessage("zln_test_ping"), 3));
    // The logged size is that of the client area. The border takes one pixel on each side, so
    // 50x40 gives 48x38 and 62x52 gives 60x50.
    w.MoveWindow(0, 0, 62, 52);
    EXPECT_EQ((std::vector<std::string>{"create Yes", "size 48x38", "ping 3", "size 60x50"}), w.events);
}

TEST_F(CWndTest, OwnerDrawingIsReflectedToTheControl) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr));
    lifecycle_window item;
    ASSERT_TRUE(item.Create(nullptr, "", WS_CHILD, at(10), &parent, 9));
    // The item's handle inside the structure tells the parent, a plain CWnd, which control to
    // reflect to. The device context may be null because the handler reads the id alone.
    DRAWITEMSTRUCT draw{ODT_BUTTON, 9, 0, ODA_DRAWENTIRE, 0, item, nullptr, {}, 0};
    parent.SendMessage(WM_DRAWITEM, 9, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ("draw 9", item.events.back());
}

TEST_F(CWndTest, ModelessWindowRunsItsOwnModalLoopUntilItEndsIt) {
    lifecycle_window w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "Progress", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr));
    // The timer is due at 100 ms and the script advances 250, so OnTimer runs inside the loop and
    // ends it.
    w.SetTimer(4, 100);
    queue_advance_time(250);
    EXPECT_EQ(104, w.RunModalLoop(MLF_SHOWONIDLE));
    // The window was created without WS_VISIBLE; MLF_SHOWONIDLE makes the loop show it.
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_FALSE(w.ContinueModal());
    // Ending a loop that is not running does not end the next one.
    w.EndModalLoop(1);
    // Had the stray call been remembered, this loop would have returned 1.
    EXPECT_EQ(IDCANCEL, w.RunModalLoop());
}

}  // namespace
}  // namespace zln::win::testing
