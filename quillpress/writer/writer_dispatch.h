// The writer's answers to the RTF reader: each token class has its callback, each control word its
// effect on the formatting, the pending text or the paragraph.
#pragma once

namespace quillpress {

void append_rtf_text_char();
void dispatch_rtf_control();
void handle_rtf_special_char();
void handle_rtf_paragraph_attribute();
void handle_rtf_character_attribute();
// Hands the pending text on as a run before the formatting changes.
void end_current_run();
// The reader's answer to every "}".
void end_rtf_group();

// The callbacks and the group-end answer installed with a freshly reset reader.
void install_writer_callbacks();

}  // namespace quillpress
