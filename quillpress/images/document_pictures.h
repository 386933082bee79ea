// The metafile pictures of one document, played one after another by one child process (which keeps
// its canvas memory from picture to picture), each within the child's limits, and all of them within a
// budget of the document: once the pictures have used that much processor time, the further ones are
// left out. Every picture that is cut or left out is named on the standard error stream with the
// reason; none of them ends the document. A player program that cannot be started is an installation
// fault that every picture would meet: it ends the conversion (cl_conversion_failure).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/gfx/metafile/metafile_player.h"
#include "platform/image/pixel_image.h"

namespace zln::gfx::metafile {
class metafile_player_child;
}

namespace quillpress {

struct cl_picture_budget {
    double cpu_seconds = 30;   // processor time of all the pictures (the child's own counted)
};

class cl_document_pictures {
public:
    // in_this_process: played here, within the player's own budget only (for fuzzing, where the
    // fuzzer's limits bound the process); otherwise in a child.
    explicit cl_document_pictures(const cl_picture_budget& budget = {}, bool in_this_process = false);
    ~cl_document_pictures();
    cl_document_pictures(const cl_document_pictures&) = delete;
    cl_document_pictures& operator=(const cl_document_pictures&) = delete;

    // The picture, played as the options say, or nothing (then the standard error stream says why,
    // naming the picture by name). Raises cl_conversion_failure when the player cannot be started.
    std::optional<::platform::image::pixel_image> play(std::span<const std::uint8_t> data,
                                                       const zln::gfx::metafile::play_options& options,
                                                       const std::string& name);

private:
    std::optional<::platform::image::pixel_image> play_here(std::span<const std::uint8_t> data,
                                                            const zln::gfx::metafile::play_options& options,
                                                            const std::string& name);

    cl_picture_budget budget_;
    bool in_this_process_;
    std::unique_ptr<zln::gfx::metafile::metafile_player_child> child_;
    double cpu_seconds_ = 0;
};

}  // namespace quillpress
