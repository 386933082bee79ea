/*
 * Sorts arguments into three path fields by their last four characters; of several arguments of
 * one kind, the last wins.
 */
#include "quillpress/command_line.h"

#include "quillpress/file_paths.h"

namespace quillpress {

void MyCommandLineInfo::ParseParam(const std::string& param) {
    // A shorter argument would make the substr start wrap round.
    if (param.size() < 4) return;
    std::string ending = ascii_lower(std::string_view(param).substr(param.size() - 4));
    if (ending == ".pdf") pdf_path_argument = param;
    else if (ending == ".rtf") rtf_path_argument = param;
    else if (ending == ".txt" || ending == ".tmp") argument_file_path = param;
}

void MyCommandLineInfo::ParseCommandLine(const std::vector<std::string>& args) {
    for (const std::string& arg : args) ParseParam(arg);
}

}  // namespace quillpress
