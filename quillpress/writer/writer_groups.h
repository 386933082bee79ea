// What the writer does with the groups of RTF that other programs write: the character formatting is
// saved at every "{" and restored at its "}", ignorable destinations ("{\*\...}") and the destinations
// that hold no text to print are passed over whole, the groups a document keeps apart (fields' parts,
// notes, list tables, list text, a nested row's properties) go where they belong, and the words for
// typographic characters give their characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillpress {

struct rtf_token;

// The group callback of the reader: "{" saves the character formatting, "}" restores it.
void handle_rtf_group();

// The answer to "\*": the group it opens is read through when it holds something the writer draws (a
// picture, a nested row's text), read where it belongs (a field's instruction, a note, a list table),
// else passed over to its own end.
void skip_ignorable_destination();

// The callback for words the keyword table does not know: character words ("emdash", ...), the list
// words of a paragraph ("ls", "ilvl", "listtext"), note numbering, the list tables, and destinations
// whose content is never printed ("objdata", ...).
void handle_unknown_rtf_word();

// The callback for destination words other than headers and footers: a field's parts and a note are
// read as such; one that holds no text to print ("bkmkstart", ...) has its group passed over.
void skip_unprinted_destination_word();

// A destination whose group holds no text to print ("fldinst", "bkmkstart", ...).
bool is_unprinted_rtf_destination(std::string_view word);
// The text of a word that stands for a character ("emdash", ...); empty for any other word.
std::string_view rtf_character_word_text(std::string_view word);

// Groups opened and not yet closed, as the writer saw them.
std::size_t open_rtf_group_count();
// Closes the groups past the given depth with the formatting in force before them (an embedded file
// that did not close its groups).
void drop_rtf_groups_past(std::size_t depth);

}  // namespace quillpress
