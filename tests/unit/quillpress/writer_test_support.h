// Helpers for the writer's tests: a conversion on the recording kit, and what the kit was asked to draw,
// read back from its call log.
#pragma once

#include <cstdio>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "quillpress/conversion_settings.h"
#include "quillpress/message_box.h"
#include "quillpress/pdf_kit/recording_kit.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress/rtf_to_pdf.h"
#include "quillpress/writer/writer_state.h"

namespace quillpress::test {

// One logged kit call split into its operation and arguments (texts unescaped).
struct kit_call {
    std::string operation;
    std::vector<std::string> args;
    double number(std::size_t i) const { return std::stod(args.at(i)); }
};

inline kit_call parse_kit_call(const std::string& line) {
    kit_call call;
    const std::size_t open = line.find('(');
    call.operation = line.substr(0, open);
    std::size_t i = open + 1;
    while (i < line.size() && line[i] != ')') {
        std::string arg;
        if (line[i] == '"') {
            for (++i; line[i] != '"'; ++i) {
                if (line[i] != '\\') {
                    arg += line[i];
                    continue;
                }
                const char c = line[++i];
                if (c == 'n') arg += '\n';
                else if (c == 'r') arg += '\r';
                else if (c == 't') arg += '\t';
                else if (c == 'x') {
                    arg += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else arg += c;
            }
            ++i;
        } else {
            while (line[i] != ',' && line[i] != ')') arg += line[i++];
        }
        call.args.push_back(arg);
        if (line[i] == ',') i += 2;
    }
    return call;
}

// A text the kit drew (a text box or a line of text) with the kit's state at that moment.
struct drawn_text {
    std::string operation;  // "DrawTextBox" or "DrawText"
    std::string text;
    std::string font;  // the name the selected font was registered under
    double size = 0;
    int align = 0;
    int underline = 0;
    double x = 0, y = 0, width = 0, height = 0;  // DrawText: width and height 0
    int page = 1;
    std::string colour;  // "r g b"
};

// Every text drawn, in order. Font ids are taken as the recording kit counts them (unscripted).
inline std::vector<drawn_text> drawn_texts(const cl_kit_recording& recording) {
    std::vector<drawn_text> drawn;
    std::map<int, std::string> fonts;
    drawn_text state;
    int page = 1, pages = 1;
    for (const std::string& line : recording.calls) {
        const kit_call c = parse_kit_call(line);
        if (c.operation == "AddTrueTypeFont" || c.operation == "AddTrueTypeSubsettedFont") {
            fonts[static_cast<int>(fonts.size()) + 1] = c.args[1];
        } else if (c.operation == "SelectFont") {
            state.font = fonts.count(std::stoi(c.args[1])) ? fonts[std::stoi(c.args[1])] : "?";
        } else if (c.operation == "SetTextSize") {
            state.size = c.number(1);
        } else if (c.operation == "SetTextAlign") {
            state.align = std::stoi(c.args[1]);
        } else if (c.operation == "SetTextUnderline") {
            state.underline = std::stoi(c.args[1]);
        } else if (c.operation == "SetTextColor") {
            state.colour = c.args[1] + " " + c.args[2] + " " + c.args[3];
        } else if (c.operation == "NewPage") {
            page = ++pages;
        } else if (c.operation == "SelectPage") {
            page = std::stoi(c.args[1]);
        } else if (c.operation == "DrawTextBox" || c.operation == "DrawText") {
            drawn_text d = state;
            d.operation = c.operation;
            d.page = page;
            d.x = c.number(1);
            d.y = c.number(2);
            if (c.operation == "DrawTextBox") {
                d.width = c.number(3);
                d.height = c.number(4);
                d.text = c.args[5];
            } else {
                d.text = c.args[3];
            }
            drawn.push_back(d);
        }
    }
    return drawn;
}

inline std::vector<std::string> texts_of(const std::vector<drawn_text>& drawn) {
    std::vector<std::string> texts;
    for (const auto& d : drawn) texts.push_back(d.text);
    return texts;
}

// Converts RTF text on a recording kit with the given settings.
class writer_run {
public:
    explicit writer_run(cl_conversion_settings settings = {}) : settings(std::move(settings)) {}
    writer_run(const writer_run&) = delete;
    writer_run& operator=(const writer_run&) = delete;

    void convert(std::string rtf) {
        std::FILE* in = ::fmemopen(rtf.data(), rtf.size(), "rb");
        try {
            convert_rtf_to_pdf(in, kit, 1, settings);
        } catch (...) {
            set_rtf_input_file(nullptr);
            std::fclose(in);
            throw;
        }
        set_rtf_input_file(nullptr);
        std::fclose(in);
    }
    std::vector<drawn_text> drawn() const { return drawn_texts(*recording); }
    std::vector<std::string> calls_of(const std::string& operation) const { return recording->calls_of(operation); }

    std::shared_ptr<cl_kit_recording> recording = std::make_shared<cl_kit_recording>();
    cl_recording_kit kit{recording};
    cl_conversion_settings settings;
};

// The writer set up on a recording kit without reading any RTF, for laying out runs made by hand.
class writer_page {
public:
    explicit writer_page(cl_conversion_settings s = {}) : settings(std::move(s)) {
        start_writer(kit, 1, settings);
        recording->calls.clear();
    }
    // The writer was started here, not by one of its entry points: its settings go with this object.
    ~writer_page() {
        if (writer().settings == &settings) writer().settings = nullptr;
    }
    writer_page(const writer_page&) = delete;
    writer_page& operator=(const writer_page&) = delete;
    static cl_paragraph_chunk run(const std::string& text, std::int32_t size = 10, std::uint32_t style = 0,
                                  std::int32_t justification = rtf_justify::left) {
        cl_paragraph_chunk c;
        c.text = text;
        c.font_face = "Arial";
        c.size = size;
        c.style = style;
        c.justification = justification;
        return c;
    }
    std::vector<drawn_text> drawn() const { return drawn_texts(*recording); }

    std::shared_ptr<cl_kit_recording> recording = std::make_shared<cl_kit_recording>();
    cl_recording_kit kit{recording};
    cl_conversion_settings settings;
};

// The boxes a conversion shows while the test runs, as "caption: text".
struct conversion_boxes : cl_message_boxes {
    conversion_boxes() { set_conversion_message_boxes(this); }
    ~conversion_boxes() override { set_conversion_message_boxes(nullptr); }
    box_answer show(const std::string& caption, const std::string& text, box_buttons) override {
        shown.push_back(caption + ": " + text);
        return box_answer::ok;
    }
    std::vector<std::string> shown;
};

// A run as drawn: its text, font name and size.
struct run_seen {
    std::string text;
    std::string font;
    double size;
    bool operator==(const run_seen&) const = default;
};

inline void PrintTo(const run_seen& r, std::ostream* os) {
    *os << "{\"" << r.text << "\", " << r.font << ", " << r.size << "}";
}

inline std::vector<run_seen> runs_of(const writer_run& r) {
    std::vector<run_seen> seen;
    for (const auto& d : r.drawn()) seen.push_back({d.text, d.font, d.size});
    return seen;
}

// An RTF document with a font table of Arial (0), Courier New (1) and Symbol (2), red as colour 1.
inline std::string rtf_document(const std::string& body, const std::string& header = "\\deff0") {
    return "{\\rtf1\\ansi" + header +
           "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}{\\f2\\ftech Symbol;}}"
           "{\\colortbl;\\red255\\green0\\blue0;}\n" +
           body + "}";
}

}  // namespace quillpress::test
