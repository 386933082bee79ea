/*
 * Follows the body's fields from their first word to their closing brace, and writes a substitute
 * text, where there is one, for a field that closes without a visible result. Four functions share
 * the stack w.document.fields: a frame is pushed, receives its instruction, notes the
 * visible-character count where its result begins, and is popped once fewer groups are open than
 * at its start. They depend on the group callback having counted the braces first. The functions
 * before them turn an instruction into text, form data and a kind, from which the substitute is
 * chosen.
 */
#include "quillpress/writer/rtf_fields.h"

#include <ctime>
#include <string_view>
#include <utility>

#include "quillpress/pdf_kit/utf8_text.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress/text_edit.h"
#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/writer/writer_groups.h"
#include "quillpress/writer/writer_state.h"

namespace quillpress {
namespace {

// What the groups inside an instruction hold.
enum class instruction_group { instruction, hidden, form_field, default_text, list_entry };

// A word written without a number takes the fallback, so a bare "ffres" gives 25, no entry chosen.
int field_parameter(const rtf_token& t, int fallback) { return t.parameter == rtf_no_parameter ? fallback : t.parameter; }

// The destination a "\*" or a group's first word opens inside an instruction.
instruction_group group_of_word(std::string_view word, instruction_group around) {
    if (around == instruction_group::form_field) {
        if (word == "ffdeftext") return instruction_group::default_text;
        if (word == "ffl") return instruction_group::list_entry;
        return instruction_group::hidden;
    }
    if (word == "formfield") return instruction_group::form_field;
    return instruction_group::hidden;
}

// Stops at a blank, a tab or a backslash, so " page\* MERGEFORMAT" gives "PAGE". Only ASCII
// letters are raised.
std::string upper_first_word(std::string_view text) {
    text = trim(text);
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\\') break;
        word += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return word;
}

// The format must expand to at most 31 characters, which leaves room for the closing null.
std::string local_time_text(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

// Pulls tokens itself and routes none, so the writer's own group count stays as it was. The stack
// starts with the instruction's group; the "}" that empties it ends the read. In
// "{\*\formfield{\fftype2{\*\ffl One}{\*\ffl Two}}}" the type becomes 2 and the entries "One" and
// "Two".
rtf_field_instruction read_field_instruction() {
    rtf_field_instruction out;
    std::vector<instruction_group> groups{instruction_group::instruction};
    bool at_group_start = false, after_star = false;
    for (;;) {
        get_rtf_token();
        const rtf_token& t = rtf_current_token();
        if (t.token_class == rtf_class::eof) return out;
        if (t.token_class == rtf_class::group) {
            if (t.major == rtf_group::begin) {
                const instruction_group around = groups.back();
                // Hidden passes down to inner groups, and so does form_field, until a starred word
                // in the inner group gives it a narrower meaning.
                groups.push_back(around == instruction_group::hidden ? around : instruction_group::instruction);
                if (around == instruction_group::form_field) groups.back() = instruction_group::form_field;
                at_group_start = true;
                continue;
            }
            groups.pop_back();
            if (groups.empty()) return out;
            after_star = at_group_start = false;
            continue;
        }
        // Both flags hold for a single token, the one right after "{" or "\*", so they are cleared
        // before any branch can leave the loop body.
        const bool first = std::exchange(at_group_start, false);
        const bool starred = std::exchange(after_star, false);
        instruction_group& group = groups.back();
        if (group == instruction_group::hidden) continue;
        if (rtf_token_is(rtf_class::control, rtf_major::special_char, rtf_minor::special_char_ignorable)) {
            after_star = true;
            continue;
        }
        if (t.token_class == rtf_class::text) {
            if (t.major == '\n' || t.major == '\r') continue;
            // An entry exists here, because a group becomes list_entry only after an empty entry
            // has been added for it. Text standing directly in the form data is dropped.
            std::string* into = group == instruction_group::instruction    ? &out.text
                                : group == instruction_group::default_text ? &out.form.default_text
                                : group == instruction_group::list_entry   ? &out.form.entries.back()
                                                                           : nullptr;
            if (into) append_utf8(*into, static_cast<char32_t>(t.major));
            continue;
        }
        const std::string_view word = rtf_word_of(t);
        const bool around_form = groups.size() > 1 && groups[groups.size() - 2] == instruction_group::form_field;
        if (starred) {
            const instruction_group opened = group_of_word(word, around_form ? instruction_group::form_field : group);
            if (opened == instruction_group::list_entry) out.form.entries.emplace_back();
            group = opened;
            continue;
        }
        // A picture's data would otherwise be read as text of the instruction.
        if (first && rtf_token_is(rtf_class::control, rtf_major::destination, rtf_minor::destination_pict)) {
            group = instruction_group::hidden;
            continue;
        }
        if (first && word == "formfield") {
            group = instruction_group::form_field;
            continue;
        }
        if (group != instruction_group::form_field) continue;
        if (word == "fftype") out.form.type = field_parameter(t, 0);
        else if (word == "ffres") out.form.result = field_parameter(t, 25);
        else if (word == "ffdefres") out.form.default_result = field_parameter(t, 0);
    }
}

// The whole word has to match: "PAGEREF" is other, although it begins with "PAGE".
rtf_field_kind field_kind_of(const std::string& instruction) {
    const std::string word = upper_first_word(instruction);
    if (word == "PAGE") return rtf_field_kind::page;
    if (word == "NUMPAGES" || word == "SECTIONPAGES") return rtf_field_kind::page_count;
    if (word == "DATE" || word == "CREATEDATE" || word == "SAVEDATE" || word == "PRINTDATE") return rtf_field_kind::date;
    if (word == "TIME") return rtf_field_kind::time;
    if (word == "FORMTEXT" || word == "FORMDROPDOWN" || word == "FORMCHECKBOX") return rtf_field_kind::form;
    return rtf_field_kind::other;
}

std::string field_fallback_text(const rtf_field_instruction& instruction) {
    switch (field_kind_of(instruction.text)) {
    case rtf_field_kind::date: return report_date_text();
    case rtf_field_kind::time: return local_time_text("%H:%M");
    case rtf_field_kind::form: {
        const rtf_form_field& f = instruction.form;
        if (f.type == 0) return f.default_text;
        if (f.type != 2) return {};
        // With the entries "One" and "Two", result 25 and default 1 give "Two"; an index outside
        // the list gives no text.
        const int chosen = f.result == 25 ? f.default_result : f.result;
        if (chosen < 0 || static_cast<std::size_t>(chosen) >= f.entries.size()) return {};
        return f.entries[static_cast<std::size_t>(chosen)];
    }
    default: return {};
    }
}

void begin_rtf_field() {
    rtf_writer_state& w = writer();
    // The count includes the field's own group: in "{\rtf1{\field" it is 2, the instruction's
    // group makes it 3, and the field ends when it falls to 1.
    w.document.fields.push_back({open_rtf_group_count(), {}, false, 0});
}

void read_rtf_field_instruction() {
    rtf_writer_state& w = writer();
    rtf_field_instruction instruction = read_field_instruction();
    // An instruction is kept only if its group stands directly in the innermost field's group; any
    // other is read past and dropped.
    if (!w.document.fields.empty() && w.document.fields.back().depth + 1 == open_rtf_group_count())
        w.document.fields.back().instruction = std::move(instruction);
    // The instruction's closing brace restores the formatting in force before it.
    if (rtf_token_is(rtf_class::group, rtf_group::end)) route_rtf_token();
}

void begin_rtf_field_result() {
    rtf_writer_state& w = writer();
    if (w.document.fields.empty()) return;
    rtf_field_frame& field = w.document.fields.back();
    field.has_result = true;
    field.visible_at_result = w.visible_text_count;
}

void end_closed_rtf_fields() {
    rtf_writer_state& w = writer();
    auto& fields = w.document.fields;
    // Several fields can end at once when more than one group has gone, the innermost first.
    while (!fields.empty() && open_rtf_group_count() < fields.back().depth) {
        const rtf_field_frame field = std::move(fields.back());
        fields.pop_back();
        // A result of blanks alone leaves the count unchanged, so it is treated like a missing
        // one.
        const bool result_shown = field.has_result && w.visible_text_count > field.visible_at_result;
        if (result_shown) continue;
        const std::string fallback = field_fallback_text(field.instruction);
        w.pending_text += fallback;
        if (!trim(fallback).empty()) ++w.visible_text_count;  // an outer field's result holds it
    }
}

}  // namespace quillpress
