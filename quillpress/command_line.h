// The converter's command line: each argument is classified by its last four characters.
#pragma once

#include <string>
#include <vector>

namespace quillpress {

class MyCommandLineInfo {
public:
    // ".pdf" and ".rtf" (any letter case) are kept as the PDF and RTF arguments, ".txt" and ".tmp" as
    // the argument file; anything else is passed over. Only the argument file is used by the run; the
    // other two count only for telling whether anything was given.
    void ParseParam(const std::string& param);
    void ParseCommandLine(const std::vector<std::string>& args);

    std::string pdf_path_argument;
    std::string rtf_path_argument;
    std::string argument_file_path;
};

}  // namespace quillpress
