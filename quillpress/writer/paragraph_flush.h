// The report markers and the runs of a paragraph. The pending text of the writer becomes a run (or acts
// as a marker) when it is flushed, at every change of formatting and at every paragraph end; the end of
// a paragraph also acts on the paragraph-end markers and has the paragraph drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillpress {

struct rtf_color;

// Turns the pending text into a run of the paragraph, or acts on the marker it begins with.
void flush_paragraph_text();

// The face and colour a run flushed now would take.
std::string current_run_face();
std::uint32_t current_run_colour();

// The end of a paragraph ("par", "sect").
void end_rtf_paragraph();

// The CSV table a "%TABLE BODY" marker names: the digit after the marker less one, table 0 for the
// digit 0 or no digit.
int csv_table_index(std::string_view marker_text);

// A colour of the colour table as red + green * 256 + blue * 65536; parts not given count as 0.
std::uint32_t packed_colour(const rtf_color& colour);

// The date the report shows: the settings' date text, filled with today's local date on first use.
const std::string& report_date_text();

}  // namespace quillpress
