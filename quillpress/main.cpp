// The converter program: one argument, the argument file.
#include <string>
#include <vector>

#include "quillpress/conversion_settings.h"
#include "quillpress/message_box.h"
#include "quillpress/pdf_opener.h"
#include "quillpress/quillpress_app.h"

int main(int argc, char** argv) {
    quillpress::cl_console_message_boxes boxes;
    std::unique_ptr<quillpress::cl_pdf_opener> opener = quillpress::make_configured_opener();
    quillpress::CquillpressApp app({boxes, opener.get()});
    std::vector<std::string> args(argv + 1, argv + argc);
    return app.InitInstance(args, quillpress::conversion_settings());
}
