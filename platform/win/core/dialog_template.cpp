// Writing and reading the DLGTEMPLATE layout.
#include "platform/win/core/dialog_template.h"

#include <cstring>

#include "platform/win/core/code_page.h"
#include "platform/win/core/window_store.h"

namespace zln::win {
namespace {

// The predefined control classes a template may name by atom.
constexpr struct {
    // The table is searched by name when writing and by atom when reading, so one new entry serves
    // both directions.
    WORD atom;
    const char* name;
} class_atoms[] = {{0x0080, "Button"}, {0x0081, "Edit"},      {0x0082, "Static"},
                   {0x0083, "ListBox"}, {0x0084, "ScrollBar"}, {0x0085, "ComboBox"}};

// Appends only, low byte first whatever the host's byte order. Alignment counts from the start of
// the buffer, so one writer must hold one whole template from its first byte.
class writer {
public:
    std::vector<std::uint8_t> bytes;

    void word(WORD w) {
        bytes.push_back(std::uint8_t(w & 0xFF));
        bytes.push_back(std::uint8_t(w >> 8));
    }
    // The low word goes first: 0x12345678 is stored as 78 56 34 12.
    void dword(DWORD d) {
        word(WORD(d & 0xFFFF));
        word(WORD(d >> 16));
    }
    // Ends with a zero word, so an empty string is that single zero, the same as a field marked
    // absent.
    void text(const std::string& s) {
        for (char16_t c : ansi_to_utf16(s)) word(c);
        word(0);
    }
    void align(std::size_t to) {
        while (bytes.size() % to) bytes.push_back(0);
    }
};

// Reads borrowed memory, which must outlive the reader. at_ never passes size_: each step checks
// what is left before it advances, so size_ - at_ cannot wrap below zero. A failed read may
// already have consumed some bytes, so callers give up at the first false.
class reader {
public:
    reader(const std::uint8_t* p, std::size_t size) : p_(p), size_(size) {}

    bool word(WORD& w) {
        if (size_ - at_ < 2) return false;
        w = WORD(p_[at_] | (p_[at_ + 1] << 8));
        at_ += 2;
        return true;
    }
    bool dword(DWORD& d) {
        WORD low, high;
        if (!word(low) || !word(high)) return false;
        d = DWORD(low) | (DWORD(high) << 16);
        return true;
    }
    bool signed_word(short& s) {
        WORD w;
        if (!word(w)) return false;
        // Keeps the bits and changes the sign reading, so 0xFFFF becomes -1.
        s = static_cast<short>(w);
        return true;
    }
    bool text(std::string& out) {
        std::u16string wide;
        // The loop ends either at the zero word or when the bytes run out; out is set only in the
        // first case, so an unterminated text is never handed on.
        for (WORD c; word(c);) {
            if (!c) {
                out = utf16_to_ansi(wide);
                return true;
            }
            wide.push_back(c);
        }
        return false;
    }
    // A text or, after 0xFFFF, a 16-bit ordinal.
    bool text_or_ordinal(std::string& out, WORD& ordinal) {
        WORD first;
        // Cleared first, so that a non-zero value afterwards means an ordinal was read. In that
        // case out is left as it was.
        ordinal = 0;
        if (size_ - at_ < 2) return false;
        if (p_[at_] == 0xFF && p_[at_ + 1] == 0xFF) {
            at_ += 2;
            // The comma makes the result true once the word is read, whatever its value; the
            // assignment alone would report ordinal 0 as a failure.
            return word(first) && ((ordinal = first), true);
        }
        return text(out);
    }
    // Skips the padding without looking at its value. At offset 30 with a step of 4 it moves to
    // 32, and it fails if the memory ends before that.
    bool align(std::size_t to) {
        while (at_ % to) {
            if (at_ >= size_) return false;
            ++at_;
        }
        return true;
    }
    bool bytes(std::size_t n, std::vector<std::uint8_t>& out) {
        // Compares n with what is left rather than adding it to at_, so a large n cannot overflow
        // the sum.
        if (size_ - at_ < n) return false;
        out.assign(p_ + at_, p_ + at_ + n);
        at_ += n;
        return true;
    }

private:
    const std::uint8_t* p_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A predefined class is written as 0xFFFF and its atom, any other as its text; text_or_ordinal
// tells the two apart by that first word.
void write_class(writer& w, const std::string& name) {
    for (const auto& c : class_atoms)
        if (detail::same_name(name, c.name)) {
            w.word(0xFFFF);
            w.word(c.atom);
            return;
        }
    w.text(name);
}

bool read_item(reader& r, dialog_item_template& item) {
    WORD ordinal = 0;
    std::string ignored;
    // The order is that of DLGITEMTEMPLATE, and the first failed read stops the chain. The item
    // may then be half filled; read_dialog_template throws the whole result away.
    if (!r.align(4) || !r.dword(item.style) || !r.dword(item.ex_style) || !r.signed_word(item.x) ||
        !r.signed_word(item.y) || !r.signed_word(item.cx) || !r.signed_word(item.cy) || !r.word(item.id))
        return false;
    if (!r.text_or_ordinal(item.class_name, ordinal)) return false;
    if (ordinal) {
        item.class_name.clear();
        for (const auto& c : class_atoms)
            if (c.atom == ordinal) item.class_name = c.name;
        // An atom outside the table has no name to create a control from, so the template is
        // refused.
        if (item.class_name.empty()) return false;
    }
    // A title given as an ordinal names an image resource; controls here take their images by message.
    if (!r.text_or_ordinal(item.text, ordinal)) return false;
    WORD extra = 0;
    if (!r.word(extra)) return false;
    if (extra) {
        // The size word counts itself.
        std::vector<std::uint8_t> rest;
        if (extra < 2 || !r.bytes(extra - 2u, rest)) return false;
        // The size word is put back in front of the data. A size of 6 means 4 more bytes are read,
        // and creation_data becomes 06 00 plus those 4, so build_dialog_template can write it out
        // unchanged.
        item.creation_data = {std::uint8_t(extra & 0xFF), std::uint8_t(extra >> 8)};
        item.creation_data.insert(item.creation_data.end(), rest.begin(), rest.end());
    }
    return true;
}

}  // namespace

// Both strings must be non-null, since they are assigned to std::string. The caller's style is
// added to WS_CHILD and WS_VISIBLE and cannot take them away.
dialog_item_template child_item(const char* class_name, const char* text, WORD id, DWORD style, short x, short y,
                                short cx, short cy) {
    dialog_item_template item;
    item.class_name = class_name;
    item.text = text;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x, item.y = y, item.cx = cx, item.cy = cy;
    return item;
}

// Writes the fields in exactly the order read_dialog_template reads them; a change to one needs
// the same change in the other.
std::vector<std::uint8_t> build_dialog_template(const dialog_template& t) {
    writer w;
    w.dword(t.style);
    w.dword(t.ex_style);
    w.word(WORD(t.items.size()));
    for (short v : {t.x, t.y, t.cx, t.cy}) w.word(WORD(v));
    w.word(0);  // no menu
    if (t.class_name.empty())
        w.word(0);
    else
        w.text(t.class_name);
    w.text(t.title);
    // The font fields exist only when this style bit is set. The reader tests the same bit, so
    // writing them without it would make the font be read as the first item.
    if (t.style & DS_SETFONT) {
        w.word(t.point_size);
        w.text(t.face_name);
    }
    for (const auto& item : t.items) {
        // Padding goes before each item, not after, so the last one has none. With no font, the
        // default class and the title "A", the header ends at byte 26 and the first item starts at
        // 28.
        w.align(4);
        w.dword(item.style);
        w.dword(item.ex_style);
        for (short v : {item.x, item.y, item.cx, item.cy}) w.word(WORD(v));
        w.word(item.id);
        write_class(w, item.class_name);
        w.text(item.text);
        // Fewer than two bytes cannot hold the size word, so they are written as no data. Longer
        // data goes out as it stands, and its first two bytes must therefore equal its full
        // length.
        if (item.creation_data.size() >= 2) {
            w.bytes.insert(w.bytes.end(), item.creation_data.begin(), item.creation_data.end());
        } else {
            w.word(0);
        }
    }
    return w.bytes;
}

bool read_dialog_template(const void* bytes, std::size_t size, dialog_template& out) {
    if (!bytes) return false;
    reader r(static_cast<const std::uint8_t*>(bytes), size);
    // Everything is read into a local and moved to out only at the end, so a failure leaves the
    // caller's structure untouched.
    dialog_template t;
    WORD count = 0, ordinal = 0;
    std::string menu;
    if (!r.dword(t.style) || !r.dword(t.ex_style) || !r.word(count) || !r.signed_word(t.x) || !r.signed_word(t.y) ||
        !r.signed_word(t.cx) || !r.signed_word(t.cy))
        return false;
    if (!r.text_or_ordinal(menu, ordinal) || !menu.empty() || ordinal) return false;
    // The dialog's class may be absent or a name; an ordinal is refused here, unlike the class of
    // an item.
    if (!r.text_or_ordinal(t.class_name, ordinal) || ordinal) return false;
    if (!r.text(t.title)) return false;
    if ((t.style & DS_SETFONT) && (!r.word(t.point_size) || !r.text(t.face_name))) return false;
    t.items.resize(count);
    for (auto& item : t.items)
        if (!read_item(r, item)) return false;
    out = std::move(t);
    return true;
}

}  // namespace zln::win
