// Fields ("{\field{\*\fldinst ...}{\fldrslt ...}}"): a reader sees the result, the text the writer
// left there, never the instruction. The instruction is still read, to know the fields whose result
// depends on where it stands (page numbers in headers) and to show a form field or a date whose writer
// left no result.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillpress {

// A form field's data from its instruction ("\*\formfield").
struct rtf_form_field {
    int type = -1;  // 0 text, 1 check box, 2 drop-down list
    int result = 25;  // the chosen entry; 25: none chosen, the default holds
    int default_result = 0;
    std::string default_text;
    std::vector<std::string> entries;
};

struct rtf_field_instruction {
    std::string text;  // the instruction as written: "PAGE", "DATE \@ ...", "HYPERLINK ..."
    rtf_form_field form;
};

enum class rtf_field_kind { other, page, page_count, date, time, form };

// The instruction's destination word ("fldinst") is current: reads its group to the end and leaves
// the closing brace current, not routed.
rtf_field_instruction read_field_instruction();

// What the instruction's first word names.
rtf_field_kind field_kind_of(const std::string& instruction);

// The text a field shows when its writer left no result: the chosen entry of a drop-down list, the
// default text of a text field, today's date or time; empty for any other field.
std::string field_fallback_text(const rtf_field_instruction& instruction);

// Whether a character shows on the page: blanks of every width do not. Asked of every character read.
inline bool is_visible_character(char32_t c) {
    return c > ' ' && c != 0xA0 && !(c >= 0x2000 && c <= 0x200B) && c != 0x3000 && c != 0xFEFF;
}

// A field of the body being read: from its "field" word to the end of its group.
struct rtf_field_frame {
    std::size_t depth = 0;  // groups open at its "field" word; the field ends when fewer are
    rtf_field_instruction instruction;
    bool has_result = false;
    std::size_t visible_at_result = 0;  // visible characters written before its result began
};

// The body's answers to the field words (the word is current and first in its group).
void begin_rtf_field();
void read_rtf_field_instruction();
void begin_rtf_field_result();
// After every group end: a field whose group has closed ends; one that showed no text of its result
// gets its fallback.
void end_closed_rtf_fields();

}  // namespace quillpress
