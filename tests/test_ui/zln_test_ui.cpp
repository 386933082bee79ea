// zln_test_ui: a test-only Ruby extension that gives Ruby tests the scripted user and the inspection
// calls of the window system. It links the same libzln_platform.so as the library, so both work on
// the one window system of the process. Never installed.
#include <ruby.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/gfx/window_painting.h"
#include "platform/text/utf8.h"
#include "platform/win/core/clipboard.h"
#include "platform/win/common_controls/common_controls.h"
#include "platform/win/afx/common_dialogs.h"
#include "platform/win/controls/control_api.h"
#include "platform/win/html/html_controls.h"
#include "platform/win/common_controls/list_tree_api.h"
#include "platform/win/core/window_queries.h"
#include "platform/win/afx/menus.h"
#include "platform/win/dialogs/message_box.h"
#include "platform/win/core/modal_loop.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/virtual_clock.h"
#include "platform/win/core/window_system.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "tests/test_ui/controls_window.h"
#include "tests/test_ui/test_windows.h"

namespace {

using namespace zln::win;

// Blocks queued as scripted actions, and what they raised, kept from the garbage collector.
VALUE queued_callbacks = Qnil;
// Exceptions raised by queued blocks, in the order they came. run_callback adds to it, and
// raise_first_callback_error takes the first and drops the rest.
VALUE callback_errors = Qnil;

// Runs a method body in C++; every failure becomes a Ruby exception only after the C++ frames are gone.
template <class F>
VALUE guarded(F&& body) {
    // The Ruby entry points run their work as the body given here. Inside it, failures travel as
    // C++ exceptions, so destructors of strings and vectors run. Only plain values are left in
    // this frame when Ruby's own raise jumps out of it.
    VALUE result = Qnil;
    VALUE ruby_error = Qnil;
    int ruby_state = 0;
    // The text is copied because the exception object is gone once its catch clause ends. A plain
    // array needs no destructor, which the jump made by rb_raise would skip. Texts over 511 bytes
    // are cut.
    char message[512] = "";
    VALUE error_class = Qnil;
    try {
        result = body();
    } catch (const zln::ruby_exception& e) {
        ruby_error = e.exception();
        ruby_state = e.state();
    } catch (const std::invalid_argument& e) {
        std::snprintf(message, sizeof message, "%s", e.what());
        // This clause has to stand before the one for std::exception, which is a base of
        // std::invalid_argument; otherwise bad arguments would reach Ruby as RuntimeError, not
        // ArgumentError.
        error_class = rb_eArgError;
    } catch (const std::exception& e) {
        std::snprintf(message, sizeof message, "%s", e.what());
        error_class = rb_eRuntimeError;
    } catch (...) {
        std::snprintf(message, sizeof message, "unknown error");
        error_class = rb_eRuntimeError;
    }
    // A nonzero state marks a Ruby exception caught on its way through C++. The same exception
    // object goes on to the caller, so its class and backtrace stay as they were.
    if (ruby_state != 0) zln::reraise_ruby_exception(ruby_error, ruby_state);
    // The text goes through "%s", so a percent sign in it is not taken for a format.
    if (!NIL_P(error_class)) rb_raise(error_class, "%s", message);
    return result;
}

// NUM2LL raises for nil, a String or a number too large for long long. Under protect that becomes
// a C++ exception, which guarded hands back to Ruby. A Float is accepted and loses its fraction:
// 3.7 gives 3.
long long to_integer(VALUE v) {
    long long out = 0;
    zln::protect([&] {
        out = NUM2LL(v);
        return Qnil;
    });
    return out;
}

// Converts with to_s, so a Symbol such as :click works as well as a String, and nil gives an empty
// text. The size is taken along with the pointer, so null bytes inside the text are kept.
std::string to_text(VALUE v) {
    const char* data = nullptr;
    long size = 0;
    zln::protect([&] {
        VALUE s = rb_obj_as_string(v);
        data = RSTRING_PTR(s);
        size = RSTRING_LEN(s);
        return s;
    });
    return std::string(data, static_cast<size_t>(size));
}

// Looks the key up as a Symbol, so a String key in the caller's Hash is not found. A missing key
// gives the Hash's default, normally nil. The lookup can run Ruby code through a default block,
// hence the protect.
VALUE hash_value(VALUE hash, const char* key) {
    return zln::protect([&] { return rb_hash_aref(hash, ID2SYM(rb_intern(key))); });
}

// Handles cross into Ruby as plain integers. A nil, such as from_handle gives for no window, is
// refused with a TypeError by to_integer and does not become a null handle.
HWND to_handle(VALUE v) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(to_integer(v))); }

// A null handle becomes nil, not 0, because 0 counts as true in Ruby and a test such as "if
// find_window(...)" would pass.
VALUE from_handle(HWND hwnd) {
    return hwnd ? ULL2NUM(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hwnd))) : Qnil;
}

// A text of the window system, in its ANSI code page: a UTF-8 string when it is valid UTF-8, else its
// bytes as they are (a binary string).
VALUE ruby_text(const std::string& text) {
    // A lone byte 0xE9, for instance, is not valid UTF-8 and comes back as a binary string, with
    // nothing replaced or lost. Both branches pass the length, so null bytes inside the text stay.
    if (zln::platform::is_valid_utf8(text))
        return zln::protect([&] { return rb_utf8_str_new(text.data(), static_cast<long>(text.size())); });
    return zln::protect([&] { return rb_str_new(text.data(), static_cast<long>(text.size())); });
}

// Bytes of a stored format (RTF, saved markup): a binary string.
VALUE ruby_bytes(const std::string& bytes) {
    // Stays binary even when the bytes happen to be valid UTF-8, so the encoding of the result
    // does not depend on the content, as it does with ruby_text.
    return zln::protect([&] { return rb_str_new(bytes.data(), static_cast<long>(bytes.size())); });
}

VALUE symbol(const char* name) { return ID2SYM(rb_intern(name)); }

// Stores under a Symbol key, the form the Hashes returned to Ruby share. The value is built before
// this call is entered, so a failure in building it leaves the Hash without that key.
void set(VALUE hash, const char* key, VALUE value) {
    zln::protect([&] { return rb_hash_aset(hash, symbol(key), value); });
}

VALUE new_hash() {
    return zln::protect([] { return rb_hash_new(); });
}

VALUE new_array() {
    return zln::protect([] { return rb_ary_new(); });
}

// Appending may have to grow the array and can then raise, so it runs under protect like the other
// calls that allocate.
void push(VALUE array, VALUE value) {
    zln::protect([&] { return rb_ary_push(array, value); });
}

// Keeps order and duplicates. Each line picks its own encoding through ruby_text, so one array can
// hold UTF-8 and binary strings side by side.
VALUE text_array(const std::vector<std::string>& lines) {
    VALUE out = new_array();
    for (const auto& line : lines) push(out, ruby_text(line));
    return out;
}

// A target: a window handle, or a Hash with :id, :class, :text, :sid, :within and :visible.
window_query to_query(VALUE target) {
    // An integer names one window directly, so none of the Hash conditions, the visible one
    // included, is looked at.
    if (RB_INTEGER_TYPE_P(target)) return the_window(to_handle(target));
    if (!RB_TYPE_P(target, T_HASH)) throw std::invalid_argument("a window is a handle or a Hash of :id, :class, :text, :sid");
    // Only the keys that are given narrow the search. A nil value counts as a key left out, so {
    // id: 1, text: nil } asks for the id alone.
    window_query q;
    if (VALUE v = hash_value(target, "id"); !NIL_P(v)) q.id = static_cast<int>(to_integer(v));
    if (VALUE v = hash_value(target, "class"); !NIL_P(v)) q.class_name = to_text(v);
    if (VALUE v = hash_value(target, "text"); !NIL_P(v)) q.text = to_text(v);
    if (VALUE v = hash_value(target, "sid"); !NIL_P(v)) q.sid = to_text(v);
    if (VALUE v = hash_value(target, "within"); !NIL_P(v)) q.within = to_handle(v);
    // Left out, nil or false all mean that hidden windows match too. Any other value, even 0, asks
    // for visible ones only.
    q.visible_only = RTEST(hash_value(target, "visible"));
    return q;
}

// Gives [left, top, right, bottom], the corners as RECT holds them, so a width is the third number
// less the first.
VALUE rect_value(const RECT& r) {
    VALUE out = new_array();
    for (LONG v : {r.left, r.top, r.right, r.bottom}) push(out, INT2NUM(v));
    return out;
}

// Turns a name from Ruby into an answer_kind by comparing it with the names the platform itself
// gives. A new kind has to be added to the list in the loop before Ruby tests can use it.
answer_kind to_answer_kind(VALUE v) {
    std::string name = to_text(v);
    for (answer_kind k : {answer_kind::message_box, answer_kind::file_picker, answer_kind::folder_picker,
                          answer_kind::colour_dialog, answer_kind::popup_menu,
                          answer_kind::font_dialog}) {
        std::string known = answer_kind_name(k);
        // Spaces and hyphens become underscores so that the name can be written as a Ruby Symbol:
        // a kind called "file picker" is asked for as :file_picker.
        for (char& c : known)
            if (c == ' ' || c == '-') c = '_';
        if (name == known) return k;
    }
    throw std::invalid_argument("unknown answer kind: " + name);
}

// A queued Ruby block runs as the user's step; what it raises is kept and raised after the loop.
void run_callback(VALUE block) {
    // The block runs in the middle of the window system's own C++ calls, so its exception must not
    // jump through them. It is noted in the script record, where its place among the other steps
    // shows, and kept for raise_first_callback_error.
    try {
        zln::protect([&] { return rb_proc_call(block, rb_ary_new()); });
    } catch (const zln::ruby_exception& e) {
        note_in_script_record(std::string("callback raised: ") + e.what());
        // Kept in an array registered with the garbage collector, because no Ruby frame refers to
        // the exception any more by the time it is raised again.
        push(callback_errors, e.exception());
    }
    // The block has run, whether it raised or not, so its hold against the collector can go.
    zln::protect([&] { return rb_ary_delete(queued_callbacks, block); });
}

// Called at the end of the methods that let queued blocks run, inside guarded, which passes the
// exception on to Ruby. With nothing kept it simply returns.
void raise_first_callback_error() {
    if (RARRAY_LEN(callback_errors) == 0) return;
    VALUE error = zln::protect([] { return rb_ary_shift(callback_errors); });
    // The later errors are dropped, so they cannot come up in a following call that has nothing to
    // do with them.
    zln::protect([] { return rb_ary_clear(callback_errors); });
    // guarded tells a Ruby exception by a nonzero state, so a state must be given here although no
    // rb_protect call has just returned one.
    throw zln::ruby_exception(error, 6, "callback raised");
}

// One body for the actions that need nothing but a window. The queue function is a template
// argument, so each instance is a plain function with the signature Ruby expects, and a new action
// of this kind needs only a line in Init_zln_test_ui.
template <void (*queue)(const window_query&)>
VALUE queue_on_window(VALUE, VALUE target) {
    return guarded([&] {
        queue(to_query(target));
        return Qnil;
    });
}

VALUE ui_reset(VALUE) {
    return guarded([] {
        reset_window_system();
        // Registered again after the reset, so the next test finds the test classes whether or not
        // the reset removed them. For a class that is still there, the call does no harm.
        zln::win::testing::register_test_window_classes();
        // The blocks are let go after the reset, not before it, because a queued action holds its
        // block where the collector cannot see it.
        zln::protect([] { return rb_ary_clear(queued_callbacks); });
        zln::protect([] { return rb_ary_clear(callback_errors); });
        return Qnil;
    });
}

VALUE ui_host_window(VALUE) {
    // Passes on the handle of the window that the probe dialog, the HTML edit and the controls
    // window use as their owner.
    return guarded([] { return from_handle(host_window()); });
}

VALUE ui_set_host_title(VALUE, VALUE title) {
    return guarded([&] {
        set_host_window_title(to_text(title));
        return Qnil;
    });
}

VALUE ui_queue_click_at(int argc, VALUE* argv, VALUE) {
    return guarded([&] {
        // Registered with arity -1, so Ruby checks no argument count itself, and argv may be read
        // only as far as argc allows.
        if (argc < 2 || argc > 3) throw std::invalid_argument("queue_click_at(x, y, modifiers = 0)");
        unsigned modifiers = argc > 2 ? static_cast<unsigned>(to_integer(argv[2])) : 0;
        // Coordinates are converted before anything is queued, so a bad argument raises and leaves
        // the script as it was.
        queue_click_at(POINT{static_cast<LONG>(to_integer(argv[0])), static_cast<LONG>(to_integer(argv[1]))}, modifiers);
        return Qnil;
    });
}

VALUE ui_queue_mouse_move(VALUE, VALUE x, VALUE y) {
    return guarded([&] {
        queue_mouse_move(POINT{static_cast<LONG>(to_integer(x)), static_cast<LONG>(to_integer(y))});
        return Qnil;
    });
}

VALUE ui_queue_mouse_wheel(VALUE, VALUE x, VALUE y, VALUE delta) {
    return guarded([&] {
        // The delta keeps its sign, which in Windows gives the direction: positive turns the wheel
        // away from the user, and one notch is 120.
        queue_mouse_wheel(POINT{static_cast<LONG>(to_integer(x)), static_cast<LONG>(to_integer(y))}, static_cast<int>(to_integer(delta)));
        return Qnil;
    });
}

VALUE ui_queue_typing(VALUE, VALUE text) {
    return guarded([&] {
        // The text goes on as the bytes of the Ruby string, with no change of encoding on the way.
        queue_typing(to_text(text));
        return Qnil;
    });
}

VALUE ui_queue_key(int argc, VALUE* argv, VALUE) {
    return guarded([&] {
        if (argc < 1 || argc > 2) throw std::invalid_argument("queue_key(virtual_key, modifiers = 0)");
        // Left out, the modifiers are 0, for none held. The constants SHIFT, CONTROL and ALT of
        // the module supply the values.
        unsigned modifiers = argc > 1 ? static_cast<unsigned>(to_integer(argv[1])) : 0;
        queue_key_press(static_cast<int>(to_integer(argv[0])), modifiers);
        return Qnil;
    });
}

VALUE ui_queue_advance(VALUE, VALUE ms) {
    return guarded([&] {
        // Only queues the step. The time moves when the script reaches it, unlike ui_advance_time,
        // which moves it at once.
        queue_advance_time(static_cast<DWORD>(to_integer(ms)));
        return Qnil;
    });
}

VALUE ui_queue_answer(int argc, VALUE* argv, VALUE) {
    return guarded([&] {
        if (argc < 2 || argc > 3) throw std::invalid_argument("queue_answer(kind, value, text = nil)");
        // A missing text and nil both become an empty string, so the platform gets a std::string
        // in either case.
        std::string text = argc > 2 && !NIL_P(argv[2]) ? to_text(argv[2]) : std::string();
        // An unknown kind throws from to_answer_kind before the call is made, so nothing is queued
        // and Ruby gets an ArgumentError.
        queue_answer(to_answer_kind(argv[0]), static_cast<int>(to_integer(argv[1])), text);
        return Qnil;
    });
}

VALUE ui_queue_callback(VALUE, VALUE description) {
    return guarded([&] {
        // Checked first, because rb_block_proc without a block would raise an error that says less
        // about what is missing.
        if (!rb_block_given_p()) throw std::invalid_argument("queue_callback needs a block");
        VALUE block = zln::protect([] { return rb_block_proc(); });
        // The queued action keeps the block as a bare VALUE inside a C++ function object, which
        // the garbage collector does not search. Without this entry the block could be freed
        // before the script comes to it. run_callback removes the entry after the run.
        push(queued_callbacks, block);
        queue_callback(to_text(description), [block] { run_callback(block); });
        return Qnil;
    });
}

VALUE ui_pending_actions(VALUE) {
    // Lists what is queued without performing it, so a test can look here for steps that were
    // never reached.
    return guarded([] { return text_array(pending_action_descriptions()); });
}

VALUE ui_record(VALUE) {
    // The same record to which run_callback adds its "callback raised" line, so a failing block
    // can be seen among the user's steps.
    return guarded([] { return text_array(scripted_user_record()); });
}

VALUE ui_modal_records(VALUE) {
    return guarded([] {
        // Builds one Hash per modal loop, in the order the platform keeps its records. The handle
        // is the number noted at the time; its window may have been destroyed since.
        VALUE out = new_array();
        for (const auto& r : modal_loop_records()) {
            VALUE h = new_hash();
            set(h, "window", from_handle(r.hwnd));
            set(h, "title", ruby_text(r.title));
            set(h, "class_name", ruby_text(r.class_name));
            set(h, "depth", INT2NUM(r.depth));
            set(h, "result", LL2NUM(r.result));
            set(h, "how", ruby_text(modal_end_name(r.how)));
            push(out, h);
        }
        return out;
    });
}

// queue_move_window(window, x, y, width, height): the user drags the window's frame to those screen
// coordinates, as one move and size of the whole frame.
VALUE ui_queue_move_window(int argc, VALUE* argv, VALUE) {
    return guarded([&] {
        // Five arguments are all required. They come through argc and argv, so the count is
        // checked here by hand.
        if (argc != 5) throw std::invalid_argument("queue_move_window(window, x, y, width, height)");
        window_query target = to_query(argv[0]);
        const int x = static_cast<int>(to_integer(argv[1])), y = static_cast<int>(to_integer(argv[2]));
        const int w = static_cast<int>(to_integer(argv[3])), h = static_cast<int>(to_integer(argv[4]));
        // There is no queue call for this step, so it is made from a general callback with its own
        // description, for example "move ... to 10,20 300x200".
        queue_callback("move " + describe_query(target) + " to " + std::to_string(x) + "," + std::to_string(y) + " " +
                           std::to_string(w) + "x" + std::to_string(h),
                       [target, x, y, w, h] { ::MoveWindow(resolve_target(target), x, y, w, h, TRUE); });
        return Qnil;
    });
}

VALUE ui_queue_choose(VALUE, VALUE target, VALUE entry) {
    return guarded([&] {
        // A String picks the entry by its text, with -1 in place of the index. Anything else has
        // to convert to an integer index, so a Symbol raises a TypeError.
        if (RB_TYPE_P(entry, T_STRING))
            queue_choose_entry(to_query(target), -1, to_text(entry));
        else
            queue_choose_entry(to_query(target), static_cast<int>(to_integer(entry)));
        return Qnil;
    });
}

VALUE ui_queue_drag_slider(VALUE, VALUE target, VALUE position) {
    return guarded([&] {
        // The position is passed as given, with no check against the slider's range here.
        queue_drag_slider(to_query(target), static_cast<int>(to_integer(position)));
        return Qnil;
    });
}

VALUE ui_queue_spin(VALUE, VALUE target, VALUE up) {
    return guarded([&] {
        // Only nil and false count as down. The number 0 is true in Ruby, so passing 0 clicks the
        // up arrow.
        queue_spin_click(to_query(target), RTEST(up));
        return Qnil;
    });
}

// Gives Ruby fixed words for how a message box ended. The switch has no default label, so a
// compiler that warns about such switches can point out a new enumerator; until it is added here,
// its name is "?".
const char* end_name(message_box_end how) {
    switch (how) {
    case message_box_end::answered: return "answered";
    case message_box_end::clicked: return "clicked";
    case message_box_end::unanswered: return "unanswered";
    }
    return "?";
}

// Every message box, picker, colour dialog and pop-up menu so far, as Hashes.
VALUE ui_message_boxes(VALUE) {
    // Reads message_box_records() alone; the pickers, the colour and font dialogs and the pop-up
    // menus have their own methods below.
    return guarded([] {
        VALUE out = new_array();
        for (const auto& r : message_box_records()) {
            VALUE h = new_hash();
            set(h, "text", ruby_text(r.text));
            set(h, "caption", ruby_text(r.caption));
            set(h, "type", UINT2NUM(r.type));
            set(h, "owner", from_handle(r.owner));
            set(h, "answer", INT2NUM(r.answer));
            set(h, "how", ruby_text(end_name(r.how)));
            push(out, h);
        }
        return out;
    });
}

VALUE ui_file_pickers(VALUE) {
    return guarded([] {
        VALUE out = new_array();
        for (const auto& r : file_picker_records()) {
            VALUE h = new_hash();
            VALUE filters = new_array();
            // Each filter becomes a pair, so the result reads [["Text", "*.txt"], ...], in the
            // order of the record.
            for (const auto& [display, patterns] : r.filters) push(filters, text_array({display, patterns}));
            set(h, "save", r.is_save ? Qtrue : Qfalse);
            set(h, "title", ruby_text(r.title));
            set(h, "filters", filters);
            set(h, "filter_index", UINT2NUM(r.filter_index));
            set(h, "default_extension", ruby_text(r.default_extension));
            set(h, "flags", UINT2NUM(r.flags));
            set(h, "initial_folder", ruby_text(r.initial_folder));
            set(h, "initial_file", ruby_text(r.initial_file));
            set(h, "chosen", r.chosen ? Qtrue : Qfalse);
            set(h, "result", ruby_text(r.result));
            push(out, h);
        }
        return out;
    });
}

VALUE ui_folder_pickers(VALUE) {
    return guarded([] {
        // The key :chosen tells whether a folder was picked, so a test need not work that out from
        // the text in :result.
        VALUE out = new_array();
        for (const auto& r : folder_picker_records()) {
            VALUE h = new_hash();
            set(h, "title", ruby_text(r.title));
            set(h, "flags", UINT2NUM(r.flags));
            set(h, "start_selection", ruby_text(r.start_selection));
            set(h, "status_text", ruby_text(r.status_text));
            set(h, "chosen", r.chosen ? Qtrue : Qfalse);
            set(h, "result", ruby_text(r.result));
            push(out, h);
        }
        return out;
    });
}

VALUE ui_colour_dialogs(VALUE) {
    return guarded([] {
        // Colours go out as the whole COLORREF number, with red in the lowest byte: pure red is
        // 255 and pure blue 16711680.
        VALUE out = new_array();
        for (const auto& r : colour_dialog_records()) {
            VALUE h = new_hash();
            set(h, "initial", UINT2NUM(r.initial));
            set(h, "flags", UINT2NUM(r.flags));
            set(h, "chosen", r.chosen ? Qtrue : Qfalse);
            set(h, "result", UINT2NUM(r.result));
            push(out, h);
        }
        return out;
    });
}

// Gives the part of a LOGFONT that tests compare. The height keeps its sign, since in Windows a
// negative one measures the characters and a positive one the cell. Both the first and the chosen
// font of a font dialog pass through here.
VALUE font_value(const LOGFONT& font) {
    VALUE h = new_hash();
    set(h, "height", LONG2NUM(font.lfHeight));
    set(h, "weight", LONG2NUM(font.lfWeight));
    set(h, "italic", INT2NUM(font.lfItalic));
    set(h, "charset", INT2NUM(font.lfCharSet));
    set(h, "face", ruby_text(font.lfFaceName));
    return h;
}

VALUE ui_font_dialogs(VALUE) {
    return guarded([] {
        // The records hold the fonts as LOGFONT values, so each entry nests two Hashes of its own
        // from font_value.
        VALUE out = new_array();
        for (const auto& r : font_dialog_records()) {
            VALUE h = new_hash();
            set(h, "initial", font_value(r.initial));
            set(h, "flags", UINT2NUM(r.flags));
            set(h, "colour", UINT2NUM(r.colour));
            set(h, "chosen", r.chosen ? Qtrue : Qfalse);
            set(h, "result", font_value(r.result));
            push(out, h);
        }
        return out;
    });
}

VALUE ui_popup_menus(VALUE) {
    return guarded([] {
        VALUE out = new_array();
        for (const auto& r : popup_menu_records()) {
            VALUE h = new_hash();
            VALUE items = new_array();
            // Only the texts of the items are passed on, in menu order, so :items is a flat array.
            // The value in :chosen is a separate number from the record, not an index worked out
            // from this array.
            for (const auto& item : r.items) push(items, ruby_text(item.text));
            set(h, "items", items);
            set(h, "x", INT2NUM(r.at.x));
            set(h, "y", INT2NUM(r.at.y));
            set(h, "chosen", UINT2NUM(r.chosen));
            push(out, h);
        }
        return out;
    });
}

VALUE ui_clipboard_text(VALUE) {
    return guarded([] { return ruby_text(clipboard_text()); });
}

VALUE ui_find_window(VALUE, VALUE query) {
    // When the search yields a null handle the answer is nil, so a test can ask whether a window
    // exists without handling an error.
    return guarded([&] { return from_handle(find_window(to_query(query))); });
}

VALUE ui_find_windows(VALUE, VALUE query) {
    return guarded([&] {
        VALUE out = new_array();
        // Gives handles in the order of the search, and an empty array, not nil, when nothing
        // matches.
        for (HWND h : find_windows(to_query(query))) push(out, from_handle(h));
        return out;
    });
}

// Paints the window and its visible children afresh and writes the picture to a PNG file.
VALUE ui_render_window_to_png(VALUE, VALUE target, VALUE path) {
    return guarded([&] {
        // The target is turned into a handle first, so a Hash query works here as it does for the
        // queued actions, but it is resolved at once and the window must exist now.
        HWND hwnd = resolve_target(to_query(target));
        return zln::gfx::render_window_to_png(hwnd, to_text(path)) ? Qtrue : Qfalse;
    });
}

VALUE ui_window_info(VALUE, VALUE handle) {
    return guarded([&] {
        window_info info = inspect_window(to_handle(handle));
        // A destroyed window gives nil for the whole answer, so a test can use this call to see
        // that a window is gone. Fields are read only after this check.
        if (!info.is_alive) return Qnil;
        VALUE h = new_hash();
        set(h, "class_name", ruby_text(info.class_name));
        set(h, "text", ruby_text(info.text));
        set(h, "sid", ruby_text(get_window_sid(info.handle)));
        set(h, "id", INT2NUM(info.id));
        set(h, "style", UINT2NUM(info.style));
        set(h, "ex_style", UINT2NUM(info.ex_style));
        set(h, "window_rect", rect_value(info.window_rect));
        set(h, "client_rect", rect_value(info.client_rect));
        set(h, "visible", info.is_visible ? Qtrue : Qfalse);
        set(h, "enabled", info.is_enabled ? Qtrue : Qfalse);
        set(h, "focus", info.has_focus ? Qtrue : Qfalse);
        set(h, "active", info.is_active ? Qtrue : Qfalse);
        set(h, "parent", from_handle(info.parent));
        set(h, "owner", from_handle(info.owner));
        return h;
    });
}

VALUE ui_message_log(VALUE, VALUE handle) {
    return guarded([&] {
        VALUE out = new_array();
        // Each entry is an array of four: message name, wParam, lParam and whether it was posted.
        // A true last value means posted, false means sent.
        for (const auto& e : message_log(to_handle(handle))) {
            VALUE entry = new_array();
            push(entry, ruby_text(message_name(e.message)));
            // WPARAM is unsigned and LPARAM signed, so each has its own conversion. A wParam of
            // all one bits shows as a large positive number, an lParam of the same bits as -1.
            push(entry, ULL2NUM(e.wParam));
            push(entry, LL2NUM(e.lParam));
            push(entry, e.was_posted ? Qtrue : Qfalse);
            push(out, entry);
        }
        return out;
    });
}

VALUE ui_advance_time(VALUE, VALUE ms) {
    return guarded([&] {
        advance_time(static_cast<DWORD>(to_integer(ms)));
        // Errors are raised only when the whole step of time is done, so a failing block does not
        // cut the advance short.
        raise_first_callback_error();
        return Qnil;
    });
}

VALUE ui_now(VALUE) {
    // The virtual clock's reading, which is not the calendar clock that ui_set_calendar_clock
    // sets.
    return guarded([] { return ULL2NUM(current_time()); });
}

// A modal dialog over the host window with one button per id ("OK" for 1, "Cancel" for 2); a click
// on a button ends it with the button's id. Returns the result of its modal loop.
VALUE ui_run_probe_dialog(VALUE, VALUE title, VALUE ids) {
    return guarded([&] {
        std::string caption = to_text(title);
        std::vector<int> buttons;
        // rb_Array lets the caller pass one id without brackets, and turns nil into an empty list,
        // which makes a dialog with no buttons. The ids are converted before any window is made,
        // so a bad one leaves nothing to clean up.
        VALUE list = zln::protect([&] { return rb_Array(ids); });
        for (long i = 0; i < RARRAY_LEN(list); ++i)
            buttons.push_back(static_cast<int>(to_integer(rb_ary_entry(list, i))));
        HWND host = host_window();
        HWND dialog = CreateWindowEx(0, "TestDialog", caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 200,
                                     400, 300, host, nullptr, nullptr, nullptr);
        for (size_t i = 0; i < buttons.size(); ++i) {
            int id = buttons[i];
            std::string label = id == IDOK ? "OK" : id == IDCANCEL ? "Cancel" : "Button " + std::to_string(id);
            // Each button is 80 wide and placed 90 after the one before, which leaves a gap of 10:
            // the third starts at 10 + 90 * 2 = 190. The id goes in the menu argument, which for a
            // child window means its id, and test_button_proc sends it back in WM_COMMAND.
            CreateWindowEx(0, "TestButton", label.c_str(), WS_CHILD | WS_VISIBLE, 10 + 90 * static_cast<int>(i), 10,
                           80, 30, dialog, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
        }
        INT_PTR result = -1;
        try {
            // Runs the queued script while the dialog is up. A click makes a TestButton send
            // WM_COMMAND to the dialog, whose procedure calls EndDialog with the id, and that id
            // comes out here as the result.
            result = run_modal_dialog(dialog, host);
        } catch (...) {
            // The handle is a bare HWND with no destructor to free it, so the dialog is destroyed
            // by hand on this path too before the exception goes on.
            DestroyWindow(dialog);
            throw;
        }
        DestroyWindow(dialog);
        // Comes after DestroyWindow, because it may throw and the dialog would then stay behind
        // for the next test.
        raise_first_callback_error();
        return LL2NUM(result);
    });
}

// Reads six numbers in a fixed order, shared by the date pickers and the calendar clock: [2024, 3,
// 5, 14, 30, 0] is 5 March 2024, 14:30:00. Months count from 1.
SYSTEMTIME to_system_time(VALUE parts) {
    VALUE list = zln::protect([&] { return rb_Array(parts); });
    // The length must be exact, since the loop below reads six entries. A bare date of three
    // numbers is refused and not filled up with zeros.
    if (RARRAY_LEN(list) != 6) throw std::invalid_argument("a time is [year, month, day, hour, minute, second]");
    WORD v[6];
    for (long i = 0; i < 6; ++i) v[i] = static_cast<WORD>(to_integer(rb_ary_entry(list, i)));
    SYSTEMTIME t;
    t.wYear = v[0], t.wMonth = v[1], t.wDay = v[2], t.wHour = v[3], t.wMinute = v[4], t.wSecond = v[5];
    return t;
}

VALUE ui_queue_choose_tab(VALUE, VALUE target, VALUE tab) {
    return guarded([&] {
        // As in ui_queue_choose, a String picks by label and passes -1 for the index, and anything
        // else is taken as an index.
        if (RB_TYPE_P(tab, T_STRING))
            queue_choose_tab(to_query(target), -1, to_text(tab));
        else
            queue_choose_tab(to_query(target), static_cast<int>(to_integer(tab)));
        return Qnil;
    });
}

VALUE ui_queue_set_picker(VALUE, VALUE target, VALUE value) {
    return guarded([&] {
        // The value is checked and converted now, so a wrong number of parts raises here and not
        // later, when the script runs.
        queue_set_picker(to_query(target), to_system_time(value));
        return Qnil;
    });
}

VALUE ui_queue_drop_files(VALUE, VALUE x, VALUE y, VALUE paths) {
    return guarded([&] {
        std::vector<std::string> names;
        VALUE list = zln::protect([&] { return rb_Array(paths); });
        // Each path is copied into a std::string, so the queued drop does not depend on the Ruby
        // strings staying alive or unchanged.
        for (long i = 0; i < RARRAY_LEN(list); ++i) names.push_back(to_text(rb_ary_entry(list, i)));
        queue_drop_files(POINT{static_cast<LONG>(to_integer(x)), static_cast<LONG>(to_integer(y))}, names);
        return Qnil;
    });
}

// Performs the queued actions outside a modal loop, with the messages each one causes.
VALUE ui_perform_actions(VALUE) {
    return guarded([] {
        while (perform_next_action()) pump_pending_messages();
        // Messages are pumped after each action, so the next one meets the windows as the last one
        // left them. This further pump handles messages that were waiting when there was no action
        // at all.
        pump_pending_messages();
        // By now the queue is worked through: a block that raised has not stopped the steps after
        // it.
        raise_first_callback_error();
        return Qnil;
    });
}

VALUE ui_set_calendar_clock(VALUE, VALUE value) {
    return guarded([&] {
        // Takes the same six parts as the pickers. This sets the date and time of day, while
        // advance_time moves the clock that ui_now reads.
        set_calendar_clock(to_system_time(value));
        return Qnil;
    });
}

VALUE ui_tool_tip_text(VALUE) {
    // Gives the text of the tip on show, so a test has to bring the tip up first, for instance by
    // moving the mouse over the tool and letting time pass.
    return guarded([] { return ruby_text(shown_tool_tip_text()); });
}

VALUE ui_tab_labels(VALUE, VALUE handle) {
    // The handle must be the tab control itself. These readers take a number only, not the Hash
    // queries that the queue methods accept.
    return guarded([&] { return text_array(tab_labels(to_handle(handle))); });
}

VALUE ui_tab_selection(VALUE, VALUE handle) {
    return guarded([&] { return INT2NUM(tab_selection(to_handle(handle))); });
}

VALUE ui_picker_value(VALUE, VALUE handle) {
    return guarded([&] {
        SYSTEMTIME t = picker_value(to_handle(handle));
        // A year of 0 stands for no value and becomes nil, because no real SYSTEMTIME has that
        // year.
        if (t.wYear == 0) return Qnil;
        VALUE out = new_array();
        // Gives the parts in the order to_system_time takes them, so a value read here can be
        // passed straight to queue_set_picker.
        for (WORD v : {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond}) push(out, INT2NUM(v));
        return out;
    });
}

VALUE ui_picker_text(VALUE, VALUE handle) {
    return guarded([&] { return ruby_text(picker_text(to_handle(handle))); });
}

// The rich edit's text is UTF-8, whatever its script.
VALUE ui_rich_edit_text(VALUE, VALUE handle) {
    return guarded([&] { return ruby_text(rich_edit_text(to_handle(handle))); });
}

VALUE ui_rich_edit_rtf(VALUE, VALUE handle) {
    // Goes through ruby_bytes because RTF is a stored format: a test compares it byte for byte,
    // whatever the encoding of the text in it.
    return guarded([&] { return ruby_bytes(rich_edit_rtf(to_handle(handle))); });
}

// The rich edit's caret as the control reports it: its position and where it is drawn in the client area.
VALUE ui_rich_edit_caret(VALUE, VALUE handle) {
    return guarded([&] {
        HWND hwnd = to_handle(handle);
        CHARRANGE r{};
        SendMessage(hwnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
        POINT p{};
        // The rich edit fills the POINT whose address is in wParam and takes the character index
        // in lParam. The end of the selection stands for the caret: with characters 3 to 7
        // selected, the position is 7.
        SendMessage(hwnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), r.cpMax);
        VALUE h = new_hash();
        set(h, "position", LONG2NUM(r.cpMax));
        set(h, "x", INT2NUM(p.x));
        set(h, "y", INT2NUM(p.y));
        return h;
    });
}

// How the vertical bar of a window's frame stands: nil when the window has set none.
VALUE ui_vertical_scroll(VALUE, VALUE handle) {
    return guarded([&] {
        SCROLLINFO si{};
        si.fMask = SIF_ALL;
        // A false result means there is no scroll information for the bar, and nil says so more
        // clearly than a Hash of zeros. When all goes well, the structure holds the range, page
        // and position asked for by SIF_ALL.
        if (!GetScrollInfo(to_handle(handle), SB_VERT, &si)) return Qnil;
        VALUE h = new_hash();
        set(h, "min", INT2NUM(si.nMin));
        set(h, "max", INT2NUM(si.nMax));
        set(h, "page", UINT2NUM(si.nPage));
        set(h, "position", INT2NUM(si.nPos));
        return h;
    });
}

VALUE ui_html_text(VALUE, VALUE handle) {
    // The text of the document goes through ruby_text; the saved markup in the next method is
    // given as binary bytes instead, like RTF.
    return guarded([&] { return ruby_text(html_document_text(to_handle(handle))); });
}

VALUE ui_html_markup(VALUE, VALUE handle) {
    return guarded([&] { return ruby_bytes(html_saved_markup(to_handle(handle))); });
}

// [[text, href], ...]
VALUE ui_html_links(VALUE, VALUE handle) {
    return guarded([&] {
        VALUE out = new_array();
        // A link appears once for each time it stands in the log of links, in that order, and two
        // links with the same text remain two pairs.
        for (const auto& [text, href] : html_document_links(to_handle(handle)))
            push(out, zln::protect([&] { return rb_ary_new_from_args(2, ruby_text(text), ruby_text(href)); }));
        return out;
    });
}

// One Hash per navigation: :url, :flags, :frame, :headers, :post_data (nil without), :cancelled, :outcome.
VALUE ui_html_navigations(VALUE, VALUE handle) {
    return guarded([&] {
        VALUE out = new_array();
        // Cancelled navigations are listed too. :cancelled is derived from the outcome text, so it
        // is true just when :outcome is "cancelled". :post_data is nil when nothing was posted,
        // which keeps that apart from an empty body.
        for (const auto& r : html_navigation_log(to_handle(handle))) {
            VALUE h = new_hash();
            set(h, "url", ruby_text(r.request.url));
            set(h, "flags", UINT2NUM(r.request.flags));
            set(h, "frame", ruby_text(r.request.target_frame));
            set(h, "headers", ruby_text(r.request.headers));
            set(h, "post_data", r.request.has_post_data ? ruby_text(r.request.post_data) : Qnil);
            set(h, "cancelled", r.outcome == "cancelled" ? Qtrue : Qfalse);
            set(h, "outcome", ruby_text(r.outcome));
            push(out, h);
        }
        return out;
    });
}

VALUE ui_queue_click_link(VALUE, VALUE target, VALUE text) {
    return guarded([&] {
        // The link is named by its text, the first part of the pairs that html_links returns.
        queue_click_link(to_query(target), to_text(text));
        return Qnil;
    });
}

// An HTML edit control over the host holding the HTML given; returns its handle.
VALUE ui_make_html_edit(VALUE, VALUE html) {
    return guarded([&] {
        HWND edit = CreateWindowEx(0, HTMLEDIT_CLASSA, "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, host_window(),
                                   nullptr, nullptr, nullptr);
        std::string text = to_text(html);
        // Holds a pointer into the local string, not a copy. That is enough because SendMessage
        // returns only when the control has handled the message, while the string is still alive;
        // posting the message would leave the pointer dangling.
        html_bytes bytes{text.data(), text.size()};
        SendMessage(edit, HEM_LOADHTML, 0, reinterpret_cast<LPARAM>(&bytes));
        return from_handle(edit);
    });
}

// A window over the host with the common controls on it (a tab control with three tabs, a date box,
// a time box with tool tips, a rich edit holding the RTF given) that accepts dropped files and keeps
// the notifications it gets; returns their handles.
VALUE ui_make_controls_window(VALUE, VALUE rtf) {
    return guarded([&] {
        std::string content = to_text(rtf);
        // The RTF is read in full before this returns, so the local string may go afterwards. The
        // children are then looked up by the ids they were given, so those constants must stay
        // different from one another.
        HWND w = zln::win::testing::make_controls_window(content);
        VALUE h = new_hash();
        set(h, "window", from_handle(w));
        set(h, "tabs", from_handle(GetDlgItem(w, zln::win::testing::controls_tabs_id)));
        set(h, "date", from_handle(GetDlgItem(w, zln::win::testing::controls_date_id)));
        set(h, "time", from_handle(GetDlgItem(w, zln::win::testing::controls_time_id)));
        set(h, "rich_edit", from_handle(GetDlgItem(w, zln::win::testing::controls_rich_edit_id)));
        return h;
    });
}

// What the controls window got: ["TCN_SELCHANGE", ...] and ["dropped /path", ...].
VALUE ui_controls_window_record(VALUE) {
    // Reading does not empty the record. It is cleared when the next controls window is made, so
    // entries add up over all the steps in between.
    return guarded([] { return text_array(zln::win::testing::controls_window_record()); });
}

// A nil kind means a plain click, so a caller can pass nil to reach the modifiers argument after
// it. Names are compared exactly, and any other name is an ArgumentError.
list_click to_list_click(VALUE kind) {
    std::string k = NIL_P(kind) ? "click" : to_text(kind);
    if (k == "click") return list_click::click;
    if (k == "double_click") return list_click::double_click;
    if (k == "right_click") return list_click::right_click;
    if (k == "state_image") return list_click::state_image;
    throw std::invalid_argument("a list click is :click, :double_click, :right_click or :state_image");
}

// queue_list_click(list, item index or sub-item text, sub_item = 0, kind = :click, modifiers = 0)
VALUE ui_queue_list_click(int argc, VALUE* argv, VALUE) {
    return guarded([&] {
        if (argc < 2 || argc > 5) throw std::invalid_argument("queue_list_click(list, item, sub_item = 0, kind = :click, modifiers = 0)");
        int sub = argc > 2 ? static_cast<int>(to_integer(argv[2])) : 0;
        list_click kind = to_list_click(argc > 3 ? argv[3] : Qnil);
        auto modifiers = static_cast<unsigned>(argc > 4 ? to_integer(argv[4]) : 0);
        // A String finds the item by the text of one of its cells, with -1 for the index; a number
        // is the item's index. The sub-item is passed on in both cases.
        if (RB_TYPE_P(argv[1], T_STRING))
            queue_list_click(to_query(argv[0]), -1, sub, kind, modifiers, to_text(argv[1]));
        else
            queue_list_click(to_query(argv[0]), static_cast<int>(to_integer(argv[1])), sub, kind, modifiers);
        return Qnil;
    });
}

VALUE ui_queue_header_click(VALUE, VALUE target, VALUE item) {
    return guarded([&] {
        // The item is a column number, and the target is given as a query, so the header may be
        // looked for when the step is performed.
        queue_header_click(to_query(target), static_cast<int>(to_integer(item)));
        return Qnil;
    });
}

VALUE ui_queue_header_divider_drag(VALUE, VALUE target, VALUE item, VALUE dx) {
    return guarded([&] {
        // The distance keeps its sign, so a negative dx drags the divider to the left.
        queue_header_divider_drag(to_query(target), static_cast<int>(to_integer(item)), static_cast<int>(to_integer(dx)));
        return Qnil;
    });
}

VALUE ui_queue_header_item_drag(VALUE, VALUE target, VALUE item, VALUE position) {
    return guarded([&] {
        // Both numbers are needed: the first says which item is dragged and the second where it
        // goes. ui_header_items shows the outcome in :order.
        queue_header_item_drag(to_query(target), static_cast<int>(to_integer(item)), static_cast<int>(to_integer(position)));
        return Qnil;
    });
}

// queue_tree_click(tree, ["parent", "child"], kind = :click); kinds also :button and :state_image.
VALUE ui_queue_tree_click(int argc, VALUE* argv, VALUE) {
    return guarded([&] {
        // The path must be a real Array, since RARRAY_LEN below may be used on nothing else. A
        // tree with one level still needs brackets: ["Library"].
        if (argc < 2 || argc > 3 || !RB_TYPE_P(argv[1], T_ARRAY))
            throw std::invalid_argument("queue_tree_click(tree, path_of_texts, kind = :click)");
        std::vector<std::string> path;
        for (long i = 0; i < RARRAY_LEN(argv[1]); ++i) path.push_back(to_text(rb_ary_entry(argv[1], i)));
        // Unlike the list click, a nil given here is not the default: it becomes an empty text,
        // matches no kind and raises. Leave the argument out for a plain click.
        std::string k = argc > 2 ? to_text(argv[2]) : "click";
        // The chain ends in a throw, which C++ allows as a branch of a conditional, so kind has no
        // value for an unknown name and nothing is queued.
        tree_click kind = k == "double_click" ? tree_click::double_click
                          : k == "right_click" ? tree_click::right_click
                          : k == "button"      ? tree_click::button
                          : k == "state_image" ? tree_click::state_image
                          : k == "click"       ? tree_click::click
                                               : throw std::invalid_argument("a tree click is :click, :double_click, :right_click, :button or :state_image");
        queue_tree_click(to_query(argv[0]), path, kind);
        return Qnil;
    });
}

VALUE ui_list_items(VALUE, VALUE target) {
    return guarded([&] {
        VALUE out = new_array();
        // The target is resolved at once, so it may be a Hash query, but the list must exist now.
        // In the Hash, :state holds the raw bits and :selected and :focused are read out of them.
        // :check has three values: nil for a negative check, which means no check box, else false
        // or true.
        for (const auto& item : list_view_items(resolve_target(to_query(target)))) {
            VALUE h = new_hash();
            set(h, "texts", text_array(item.texts));
            set(h, "state", UINT2NUM(item.state));
            set(h, "selected", (item.state & LVIS_SELECTED) ? Qtrue : Qfalse);
            set(h, "focused", (item.state & LVIS_FOCUSED) ? Qtrue : Qfalse);
            set(h, "check", item.check < 0 ? Qnil : (item.check ? Qtrue : Qfalse));
            set(h, "image", INT2NUM(item.image));
            set(h, "param", LL2NUM(item.param));
            set(h, "indent", INT2NUM(item.indent));
            push(out, h);
        }
        return out;
    });
}

VALUE ui_header_items(VALUE, VALUE target) {
    return guarded([&] {
        VALUE out = new_array();
        // :order is where the column is shown, which can differ from its place in this array once
        // a header item has been dragged.
        for (const auto& item : header_items(resolve_target(to_query(target)))) {
            VALUE h = new_hash();
            set(h, "text", ruby_text(item.text));
            set(h, "width", INT2NUM(item.width));
            set(h, "format", INT2NUM(item.format));
            set(h, "order", INT2NUM(item.order));
            set(h, "image", INT2NUM(item.image));
            set(h, "param", LL2NUM(item.param));
            push(out, h);
        }
        return out;
    });
}

VALUE ui_tree_items(VALUE, VALUE target) {
    return guarded([&] {
        VALUE out = new_array();
        // Items are named by their whole path, so two items with the same text under different
        // parents can be told apart. The state image number sits in bits 12 to 15 of the state:
        // for 0x2020, the mask and shift give 2, and the 0x20 left over is the expanded bit.
        for (const auto& item : tree_view_items(resolve_target(to_query(target)))) {
            VALUE h = new_hash();
            set(h, "path", text_array(item.path));
            set(h, "state", UINT2NUM(item.state));
            set(h, "selected", (item.state & TVIS_SELECTED) ? Qtrue : Qfalse);
            set(h, "expanded", (item.state & TVIS_EXPANDED) ? Qtrue : Qfalse);
            set(h, "bold", (item.state & TVIS_BOLD) ? Qtrue : Qfalse);
            set(h, "state_image", UINT2NUM((item.state & TVIS_STATEIMAGEMASK) >> 12));
            set(h, "image", INT2NUM(item.image));
            set(h, "selected_image", INT2NUM(item.selected_image));
            set(h, "param", LL2NUM(item.param));
            set(h, "children", item.has_children ? Qtrue : Qfalse);
            push(out, h);
        }
        return out;
    });
}

VALUE ui_info_tips(VALUE) {
    return guarded([&] {
        VALUE out = new_array();
        // Each entry names its control, so tips of several controls can be told apart. The place
        // is a pair [x, y].
        for (const auto& tip : shown_info_tips()) {
            VALUE h = new_hash();
            set(h, "control", from_handle(tip.control));
            set(h, "text", ruby_text(tip.text));
            set(h, "at", rb_ary_new_from_args(2, INT2NUM(tip.at.x), INT2NUM(tip.at.y)));
            push(out, h);
        }
        return out;
    });
}

// A window with a report list (three columns, check boxes, three rows) and a tree, for tests of the
// list and tree calls themselves; returns {window:, list:, tree:}.
VALUE ui_show_list_probe(VALUE) {
    return guarded([&] {
        // A window of the test class with no owner, so it does not depend on the host window. The
        // class must be registered, which Init_zln_test_ui and ui_reset both do.
        HWND top = CreateWindowEx(0, "TestWindow", "List probe", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, 420, 260,
                                  nullptr, nullptr, nullptr, nullptr);
        HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 5, 5, 250, 200,
                                   top, reinterpret_cast<HMENU>(10), nullptr, nullptr);
        // A mask of 0 in wParam means that all the styles in lParam are applied. It comes before
        // the rows go in, so they are added to a list that has check boxes already.
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        const char* headings[] = {"Name", "Width", "Unit"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNA col;
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = const_cast<char*>(headings[c]);
            // Three columns of 80 take 240 of the list's 250 pixels, so they fit side by side.
            col.cx = 80;
            SendMessage(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
        const char* rows[][3] = {{"Wall", "200", "mm"}, {"Door", "900", "mm"}, {"Roof", "12", "m"}};
        for (int r = 0; r < 3; ++r) {
            LVITEMA item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = r;
            // The rows carry 7, 8 and 9, which differ from their indexes 0, 1 and 2, so a test
            // that mixes up index and parameter shows it.
            item.lParam = 7 + r;
            for (int c = 0; c < 3; ++c) {
                item.iSubItem = c;
                item.pszText = const_cast<char*>(rows[r][c]);
                // The first column creates the row and the others fill in its cells, so column 0
                // has to come first.
                SendMessage(list, c == 0 ? LVM_INSERTITEMA : LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
                // The parameter belongs to the whole item and goes in with column 0. From then on
                // only text is sent, since a sub-item cannot carry a parameter.
                item.mask = LVIF_TEXT;
            }
        }
        HWND tree = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, 260, 5,
                                   140, 200, top, reinterpret_cast<HMENU>(11), nullptr, nullptr);
        TVINSERTSTRUCTA insert;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char*>("Library");
        HTREEITEM library = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        // The handle returned for "Library" becomes the parent of the next two, so their paths are
        // ["Library", "Doors"] and ["Library", "Windows"].
        insert.hParent = library;
        for (const char* text : {"Doors", "Windows"}) {
            insert.item.pszText = const_cast<char*>(text);
            SendMessage(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
        }
        VALUE out = new_hash();
        set(out, "window", from_handle(top));
        set(out, "list", from_handle(list));
        set(out, "tree", from_handle(tree));
        return out;
    });
}

}  // namespace

// Ruby looks this function up by name when it loads the extension, as Init_ followed by the file's
// base name, so the name and its C linkage must stay, and the symbol must be visible even if the
// build hides the others.
extern "C" __attribute__((visibility("default"))) void Init_zln_test_ui() {
    queued_callbacks = rb_ary_new();
    // Registers the address of the variable, so the collector treats the array and everything in
    // it as in use. C++ globals are not searched without this, and the blocks kept in the array
    // would be lost with it.
    rb_gc_register_address(&queued_callbacks);
    callback_errors = rb_ary_new();
    rb_gc_register_address(&callback_errors);
    // Done at load so that tests can make the test windows without calling reset first.
    zln::win::testing::register_test_window_classes();

    VALUE m = rb_define_module("ZlnTestUi");
    rb_define_const(m, "SHIFT", INT2NUM(zln::win::key_shift));
    rb_define_const(m, "CONTROL", INT2NUM(zln::win::key_control));
    rb_define_const(m, "ALT", INT2NUM(zln::win::key_alt));
    // The cast drops the function's type, so the arity given must match its parameters by hand:
    // the number of VALUEs after self, or -1 for a function that takes argc and argv. A wrong
    // number would compile and then read bad arguments at run time.
    auto f = [m](const char* name, auto fn, int arity) {
        // The parentheses call the function itself, not the macro that checks arities at compile time.
        (rb_define_module_function)(m, name, reinterpret_cast<VALUE (*)(ANYARGS)>(fn), arity);
    };
    f("reset", ui_reset, 0);
    f("host_window", ui_host_window, 0);
    // The name ends in "=", so Ruby calls it by assignment, as in ZlnTestUi.host_title = "Model";
    // calendar_clock= below works the same way.
    f("host_title=", ui_set_host_title, 1);
    f("queue_click", queue_on_window<queue_click>, 1);
    f("queue_double_click", queue_on_window<queue_double_click>, 1);
    f("queue_right_click", queue_on_window<queue_right_click>, 1);
    f("queue_mouse_move_to", queue_on_window<queue_mouse_move_to>, 1);
    f("queue_close", queue_on_window<queue_close>, 1);
    f("queue_click_at", ui_queue_click_at, -1);
    f("queue_mouse_move", ui_queue_mouse_move, 2);
    f("queue_mouse_wheel", ui_queue_mouse_wheel, 3);
    f("rich_edit_caret", ui_rich_edit_caret, 1);
    f("vertical_scroll", ui_vertical_scroll, 1);
    f("queue_typing", ui_queue_typing, 1);
    f("queue_key", ui_queue_key, -1);
    f("queue_advance", ui_queue_advance, 1);
    f("queue_answer", ui_queue_answer, -1);
    f("queue_callback", ui_queue_callback, 1);
    f("queue_choose", ui_queue_choose, 2);
    f("queue_move_window", ui_queue_move_window, -1);
    f("queue_drag_slider", ui_queue_drag_slider, 2);
    f("queue_spin", ui_queue_spin, 2);
    f("message_boxes", ui_message_boxes, 0);
    f("file_pickers", ui_file_pickers, 0);
    f("folder_pickers", ui_folder_pickers, 0);
    f("colour_dialogs", ui_colour_dialogs, 0);
    f("font_dialogs", ui_font_dialogs, 0);
    f("popup_menus", ui_popup_menus, 0);
    f("clipboard_text", ui_clipboard_text, 0);
    f("pending_actions", ui_pending_actions, 0);
    f("record", ui_record, 0);
    f("modal_records", ui_modal_records, 0);
    f("find_window", ui_find_window, 1);
    f("find_windows", ui_find_windows, 1);
    f("window_info", ui_window_info, 1);
    f("render_window_to_png", ui_render_window_to_png, 2);
    f("message_log", ui_message_log, 1);
    f("advance_time", ui_advance_time, 1);
    f("now", ui_now, 0);
    f("run_probe_dialog", ui_run_probe_dialog, 2);
    f("queue_choose_tab", ui_queue_choose_tab, 2);
    f("queue_set_picker", ui_queue_set_picker, 2);
    f("queue_drop_files", ui_queue_drop_files, 3);
    f("perform_actions", ui_perform_actions, 0);
    f("calendar_clock=", ui_set_calendar_clock, 1);
    f("tool_tip_text", ui_tool_tip_text, 0);
    f("tab_labels", ui_tab_labels, 1);
    f("tab_selection", ui_tab_selection, 1);
    f("picker_value", ui_picker_value, 1);
    f("picker_text", ui_picker_text, 1);
    f("rich_edit_text", ui_rich_edit_text, 1);
    f("rich_edit_rtf", ui_rich_edit_rtf, 1);
    f("html_text", ui_html_text, 1);
    f("html_markup", ui_html_markup, 1);
    f("html_links", ui_html_links, 1);
    f("html_navigations", ui_html_navigations, 1);
    f("queue_click_link", ui_queue_click_link, 2);
    f("make_html_edit", ui_make_html_edit, 1);
    f("make_controls_window", ui_make_controls_window, 1);
    f("controls_window_record", ui_controls_window_record, 0);
    f("queue_list_click", ui_queue_list_click, -1);
    f("queue_header_click", ui_queue_header_click, 2);
    f("queue_header_divider_drag", ui_queue_header_divider_drag, 3);
    f("queue_header_item_drag", ui_queue_header_item_drag, 3);
    f("queue_tree_click", ui_queue_tree_click, -1);
    f("list_items", ui_list_items, 1);
    f("header_items", ui_header_items, 1);
    f("tree_items", ui_tree_items, 1);
    f("info_tips", ui_info_tips, 0);
    f("show_list_probe", ui_show_list_probe, 0);
}
