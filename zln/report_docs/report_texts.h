#pragma once
// The texts of a report in the typed globals: plain introduction and body texts are turned into the
// small RTF documents that the report's rich-text boxes and the report maker expect, and the names of
// the substitution tokens in a text are collected for the substitution set-up.
#include <string>
#include <vector>

namespace zln {

// Turns plain texts into RTF: "tplan_report_intro" becomes a document of the heading and the
// introduction (fonts 1 and 2), "tplan_report_body" one of the body and the trailer (fonts 4 and 5).
// A text that is RTF already (begins with "{\rtf") is left alone; the heading and trailer globals
// stay as they are.
void convert_report_texts_to_rtf();

// Appends to the list the names of the "%name%" tokens in the text, each once, leaving out "model",
// "scene" and "date" (the report maker fills those) and candidates with characters other than
// letters, digits, "_" and "-".
void collect_text_tokens(std::vector<std::string>& list, const std::string& text);

}  // namespace zln
