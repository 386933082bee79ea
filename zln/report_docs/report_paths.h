#pragma once
// Paths of report documents: the output file of a report and two small path operations of the
// shell's kind that the report code and its dialogs use.
#include <string>

namespace zln {

// The full path of the report's output file from "tplan_report_output_folder" and
// "tplan_report_file_name": the name made a valid file name with the output's extension (".csv" for
// report format 1, else ".pdf"), "Untitled" or the model's file name when no name was given, the
// reports folder (else the product's documents folder) when the folder is missing. The normalised
// folder and name are written back. With "btplan_make_name_unique" on, an existing file is never named:
// "<stem>_1", "<stem>_2", ... are tried instead.
std::string get_report_output_file_path();

// The extension of a path with its dot (".rtf"); empty when the file name has none.
std::string get_extension_with_dot(const std::string& path);

// Removes the last element of the path and the separator before it, in place; a bare root stays.
// Whether anything was removed.
bool remove_file_spec(std::string& path);

}  // namespace zln
