// The converter's run: argument file in, PDF out, failures shown in message boxes.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "quillpress/conversion_settings.h"
#include "quillpress/message_box.h"
#include "quillpress/pdf_opener.h"

namespace quillpress {

struct cl_run_services {
    cl_message_boxes& boxes;
    cl_pdf_opener* opener = nullptr;  // none: the PDF is not opened
    std::function<std::time_t()> now = [] { return std::time(nullptr); };
};

class CquillpressApp {
public:
    explicit CquillpressApp(cl_run_services services) : services_(std::move(services)) {}

    // One whole run over the command-line arguments (without the program name). Answers the exit
    // status: 0 when the PDF was written, 1 when the run ended on a failure it reported.
    int InitInstance(const std::vector<std::string>& args, cl_conversion_settings& settings);

private:
    int run(const std::vector<std::string>& args, cl_conversion_settings& settings);
    void error_box(const std::string& text, const std::string& caption = "ZLN QUILLPRESS Error");

    cl_run_services services_;
};

}  // namespace quillpress
