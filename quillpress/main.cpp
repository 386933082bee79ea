// The converter program: one argument, the argument file.
#include <malloc.h>

#include <string>
#include <vector>

#include "platform/process/step_gate.h"
#include "quillpress/conversion_settings.h"
#include "quillpress/message_box.h"
#include "quillpress/pdf_opener.h"
#include "quillpress/quillpress_app.h"

int main(int argc, char** argv) {
    zln::platform::pass_step_gate("converter");
    // A large report frees thousands of page streams at the save; giving each back to the system
    // at once (and asking for it again) costs more than the whole conversion.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    // Fixing the trim threshold fixes the mapping threshold too: the pictures that the player hands back
    // (a few MB each) would otherwise be mapped and faulted in afresh, one per picture.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    quillpress::cl_console_message_boxes boxes;
    std::unique_ptr<quillpress::cl_pdf_opener> opener = quillpress::make_configured_opener();
    quillpress::CquillpressApp app({boxes, opener.get()});
    std::vector<std::string> args(argv + 1, argv + argc);
    return app.InitInstance(args, quillpress::conversion_settings());
}
