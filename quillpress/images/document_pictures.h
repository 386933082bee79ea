// The metafile pictures of one document, played one after another by one child process (which keeps
// its canvas memory from picture to picture), each within the child's limits, and all of them within a
// budget of the document: once the pictures have spent that much work (in the units the player reckons
// them, so that a busy machine keeps the pictures a quiet one does), or, as the backstop, that much
// processor time, the further ones are left out. Every picture that is cut or left out is named on the
// standard error stream with the reason; none of them ends the document. A player program that cannot
// be started, or that ends, stalls or is stopped for a cause not its picture's, is a fault that further
// pictures would meet too: it ends the conversion (cl_conversion_failure).
#pragma once

#include <cstdint>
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
    // The work of all the pictures: twenty pictures' whole work allowed (some 30 s on a quiet machine).
    // A picture that a limit or a failure ended is charged all the work allowed it.
    std::uint64_t work = 20 * zln::gfx::metafile::playback_limits{}.work;
    // Processor time of all the pictures (the child's own, as the scheduler counts it): only the
    // backstop, far past what the work takes even on a busy machine.
    double cpu_seconds = 90;
};

// The budget used unless a caller sets another: ZLN_TEST_DOCUMENT_PICTURE_WORK (set only by tests) may
// lower its work to a whole number of units, never raise it.
cl_picture_budget default_picture_budget();

class cl_document_pictures {
public:
    // in_this_process: played here, within the player's own budget only (for fuzzing, where the
    // fuzzer's limits bound the process); otherwise in a child.
    explicit cl_document_pictures(const cl_picture_budget& budget = default_picture_budget(), bool in_this_process = false);
    ~cl_document_pictures();
    cl_document_pictures(const cl_document_pictures&) = delete;
    cl_document_pictures& operator=(const cl_document_pictures&) = delete;

    // The picture, played as the options say, or nothing (then the standard error stream says why,
    // naming the picture by name). Raises cl_conversion_failure when the player cannot be started, or
    // fails for a cause not the picture's.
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
    std::uint64_t work_ = 0;
    double cpu_seconds_ = 0;
};

}  // namespace quillpress
