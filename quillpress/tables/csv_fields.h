// Fields of the CSV tables a report names: comma-separated, optionally quoted (a doubled quote inside
// quotes stands for one, and a quoted field may run over line ends). A field is kept whole, however long.
#pragma once

#include <cstdio>
#include <string>

namespace quillpress {

// The next field of the table file. With continue_line 0 the next line of the file is read first;
// with 1 the scan goes on in the line last read. False at the end of the file, on an empty line, after
// the last field of a line, and for a quoted field the file ends in (that field is lost). The part of
// the line not yet read is kept between calls, for the one table being read at a time.
bool read_csv_field(std::FILE* file, int continue_line, std::string& field);

}  // namespace quillpress
