// The widths of a CSV table's columns: those its headers and settings ask for, widened so that no word
// or number of a column's cells is split across lines, and squeezed into the text width the way
// fitting to the page scales them.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace quillpress {

// The width of the widest word of a cell's text as measure gives it: words as the kit's wrapping takes
// them (between blanks, tabs and line breaks; a CJK character may stand alone), markup no part of them.
double widest_word_width(std::string_view cell_text, const std::function<double(std::string_view)>& measure);

// The widths of a table's columns. wanted: the widths asked for; least: the narrowest each column may be
// (its widest word and the cell padding); text_width: what the table, borders included, may take;
// border: the width of one border line (one more than there are columns). With fit on, the columns
// are scaled to the text width; otherwise each is as wide as wanted or least asks, and only a table
// wider than the text width is scaled to it. Scaling never takes a column below its least width while
// the least widths together fit; where they cannot, the narrower columns keep theirs and the widest
// share what is left alike (their widest words are broken across lines).
std::vector<double> fit_column_widths(const std::vector<double>& wanted, const std::vector<double>& least,
                                      double text_width, double border, bool fit);

}  // namespace quillpress
