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

// The heading reaches the report as the first paragraph of the introduction document and the trailer
// as the last paragraph of the body document that is not empty. The text page edits them in boxes of
// their own, so its rich-text boxes show the two documents without them, and they are put back when
// the page is read. A document that is no RTF is left as it is.
// The introduction without its first paragraph when that holds the heading.
std::string intro_without_heading(const std::string& intro, const std::string& heading);
// The introduction with the heading put before it as a paragraph in the heading font (none when empty).
std::string intro_with_heading(const std::string& intro, const std::string& heading);
// The body without its last paragraph that is not empty, when that holds the trailer.
std::string body_without_trailer(const std::string& body, const std::string& trailer);
// The body with the trailer after its last paragraph that is not empty, in the trailer font.
std::string body_with_trailer(const std::string& body, const std::string& trailer);

// Appends to the list the names of the "%name%" tokens in the text, each once, leaving out "model",
// "scene" and "date" (the report maker fills those) and candidates with characters other than
// letters, digits, "_" and "-".
void collect_text_tokens(std::vector<std::string>& list, const std::string& text);

}  // namespace zln
