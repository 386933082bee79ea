// RTF files embedded in the report ("ZLN_rtf_file:" paragraphs), converted in place through the same
// reader and writer, their paragraphs laid out line by line.

#include <cstdio>
#include <utility>

#include "platform/folders/regular_file.h"
#include "quillpress/file_paths.h"
#include "quillpress/message_box.h"
#include "quillpress/reader/rtf_destinations.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress/writer/document_state.h"
#include "quillpress/writer/writer_groups.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

void reset_saved_font(rtf_writer_state& w) {
    w.saved_font_id = -1;
    w.saved_font_number = -1;
    w.saved_size = w.last_text_size = 12;
    w.saved_colour = 0;
    w.saved_colour_number = -1;
}

// The report's input as the reader left it (stream, the byte it read ahead, the current token); the
// embedded file is read in between and the report goes on where it was.
class reader_input_scope {
public:
    explicit reader_input_scope(std::FILE* file) : saved_(rtf_reader()) {
        rtf_reader_state& r = rtf_reader();
        r.pushed_back = -1;
        // The embedded file has its own code page and groups; the report's come back afterwards.
        r.decoding = rtf_decoding_state{};
        set_rtf_input_file(file);
    }
    ~reader_input_scope() {
        rtf_reader_state& r = rtf_reader();
        r.input = saved_.input;
        r.pushed_back = saved_.pushed_back;
        r.token = saved_.token;
        r.decoding = saved_.decoding;
    }

private:
    struct saved {
        explicit saved(const rtf_reader_state& r)
            : input(r.input), pushed_back(r.pushed_back), token(r.token), decoding(r.decoding) {}
        std::FILE* input;
        int pushed_back;
        rtf_token token;
        rtf_decoding_state decoding;
    } saved_;
};

struct embedded_file {
    std::FILE* file = nullptr;
    ~embedded_file() {
        if (file) std::fclose(file);
    }
};

std::FILE* open_embedded(const std::string& path) { return zln::platform::fopen_regular_file(path); }

}  // namespace

int insert_embedded_rtf(const std::string& file) {
    rtf_writer_state& w = writer();
    // Embedded files do not nest.
    if (w.in_embedded_rtf) return 0;
    w.in_embedded_rtf = true;
    w.in_bullet_text = false;
    reset_saved_font(w);

    embedded_file in;
    in.file = open_embedded(native_path(file));
    if (!in.file) {
        show_conversion_message("ZLN QUILLPRESS Error", "Error opening embedded RTF file:\n\n" + file);
        w.in_embedded_rtf = false;
        return 0;
    }
    {
        // The embedded file's own default font holds only inside it; its text before any font word is
        // drawn in its default font, not the report's font in force.
        struct embedded_scope {
            std::int32_t default_font = writer().default_font_number;
            std::int32_t report_font = writer().char_state.font_number;
            // Groups the embedded file leaves open end with it.
            std::size_t open_groups = open_rtf_group_count();
            ~embedded_scope() {
                rtf_writer_state& w = writer();
                w.in_embedded_rtf = false;
                w.default_font_number = default_font;
                drop_rtf_groups_past(open_groups);
                if (w.char_state.font_number == rtf_no_font_word) w.char_state.font_number = report_font;
                w.document_first_font = 0;
                w.report_body_font = -1;
            }
        } scope;
        w.default_font_number = -1;
        w.document_first_font = rtf_font_count();
        w.report_body_font = scope.report_font;
        w.char_state.font_number = rtf_no_font_word;
        w.embedded_group_depth = scope.open_groups;
        rtf_document_state report = begin_rtf_document();
        {
            reader_input_scope input(in.file);
            read_rtf_stream();
        }
        // The notes follow the document's last paragraph.
        const rtf_document_notes& notes = w.document.notes;
        if (!notes.footnotes.empty() || !notes.endnotes.empty()) draw_rest_of_document();
        end_rtf_document(std::move(report));
    }
    // Half the last text size as room below the embedded text.
    w.para_top = w.cursor_y = w.para_top - w.last_text_size / 2;
    reset_saved_font(w);
    return 1;
}

}  // namespace quillpress
