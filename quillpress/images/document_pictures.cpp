/*
 * Turns metafile data into bitmaps, either in this process or through a child player that is made
 * for the first picture and kept for the later ones. On the child's path, play checks what earlier
 * pictures have spent, hands the data over, adds the cost to the running totals and turns the
 * outcome into an image, a message or an exception. The budget is tested before a picture and
 * charged after it, so the last one played may carry the totals past the limit.
 */
#include "quillpress/images/document_pictures.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/gfx/metafile/player_child.h"
#include "quillpress/conversion_failure.h"

namespace quillpress {

namespace img = platform::image;
namespace mf = zln::gfx::metafile;

cl_picture_budget default_picture_budget() {
    cl_picture_budget budget;
    if (const char* text = std::getenv("ZLN_TEST_DOCUMENT_PICTURE_WORK")) {
        const std::string_view digits(text);
        std::uint64_t work = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), work);
        // The whole text must be one number below the default: "5e9", "-1" and an overflowing
        // value all leave the budget alone. 0 is accepted and leaves out every picture meant for
        // the child.
        if (error == std::errc() && end == digits.data() + digits.size() && work < budget.work) budget.work = work;
    }
    return budget;
}

cl_document_pictures::cl_document_pictures(const cl_picture_budget& budget, bool in_this_process)
    : budget_(budget), in_this_process_(in_this_process) {}

// Defined here because the header only declares the child's class, and unique_ptr needs the
// complete type to delete it.
cl_document_pictures::~cl_document_pictures() = default;

std::optional<img::pixel_image> cl_document_pictures::play_here(std::span<const std::uint8_t> data,
                                                                const mf::play_options& options, const std::string& name) {
    img::pixel_image bitmap;
    mf::play_report report;
    if (!mf::play_metafile(data, options, bitmap, &report)) {
        std::fprintf(stderr, "%s cannot be drawn: its picture cannot be made\n", name.c_str());
        return std::nullopt;
    }
    // A stopped playback outranks skipped records, so one message at most is printed; the bitmap
    // is returned in either case.
    if (!report.stopped.empty())
        std::fprintf(stderr, "%s is drawn only in part: %s\n", name.c_str(), report.summary().c_str());
    else if (!report.skipped.empty() || report.cut_short)
        std::fprintf(stderr, "%s: %s\n", name.c_str(), report.summary().c_str());
    return bitmap;
}

std::optional<img::pixel_image> cl_document_pictures::play(std::span<const std::uint8_t> data, const mf::play_options& options,
                                                           const std::string& name) {
    // This path neither tests nor adds to the document's totals.
    if (in_this_process_) return play_here(data, options, name);
    if (work_ >= budget_.work) {
        std::fprintf(stderr, "%s is left out: the document's pictures have spent their budget (%.2f billion units of work)\n",
                     name.c_str(), static_cast<double>(work_) / 1e9);
        return std::nullopt;
    }
    if (cpu_seconds_ >= budget_.cpu_seconds) {
        std::fprintf(stderr, "%s is left out: the document's pictures have spent their budget (%.1f s of processor time)\n",
                     name.c_str(), cpu_seconds_);
        return std::nullopt;
    }
    if (!child_) child_ = std::make_unique<mf::metafile_player_child>();
    mf::child_picture picture = child_->play(data, options);
    // Charged before the outcome is looked at, so pictures that fail count too.
    work_ += picture.work;
    cpu_seconds_ += picture.cpu_seconds;
    switch (picture.outcome) {
    case mf::child_outcome::drawn:
        if (!picture.note.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), picture.note.c_str());
        // The image is a member of a local, which a plain return would copy.
        return std::move(picture.image);
    case mf::child_outcome::drawn_in_part:
        std::fprintf(stderr, "%s is drawn only in part: %s\n", name.c_str(), picture.note.c_str());
        return std::move(picture.image);
    case mf::child_outcome::not_drawn:
        std::fprintf(stderr, "%s cannot be drawn: %s\n", name.c_str(),
                     picture.note.empty() ? "its picture cannot be made" : picture.note.c_str());
        return std::nullopt;
    case mf::child_outcome::cannot_start:
    case mf::child_outcome::player_failed:
        // Every further picture would meet it too, and a report without its pictures would pass for whole.
        throw cl_conversion_failure("ZLN QUILLPRESS Error", name + " cannot be drawn: " + picture.note);
    // Leaves the switch for the message below it.
    case mf::child_outcome::left_out: break;
    }
    std::fprintf(stderr, "%s is left out: %s\n", name.c_str(), picture.note.c_str());
    return std::nullopt;
}

}  // namespace quillpress
