#include "zln/foundation/ui/wait_window.h"

#include <utility>

namespace zln {
namespace {

int& open_count() {
    static int count = 0;
    return count;
}

class recorded_wait_window : public cl_wait_window {
public:
    recorded_wait_window(const std::string& title, const std::string& message) {
        ++open_count();
        recorded_wait_window_events().push_back({"open", title, message, 0});
    }
    ~recorded_wait_window() override {
        --open_count();
        recorded_wait_window_events().push_back({"close", "", "", 0});
    }
    void update(int percent, const std::string& text) override {
        recorded_wait_window_events().push_back({"update", text, "", percent});
    }
};

wait_window_maker& maker() {
    static wait_window_maker m;
    return m;
}

}  // namespace

void set_wait_window_maker(wait_window_maker m) { maker() = std::move(m); }

std::unique_ptr<cl_wait_window> open_wait_window(const std::string& title, const std::string& message) {
    // The maker is looked up at each opening, so changing it leaves windows already open as they
    // are.
    if (maker()) return maker()(title, message);
    return std::make_unique<recorded_wait_window>(title, message);
}

std::vector<wait_window_event>& recorded_wait_window_events() {
    static std::vector<wait_window_event> events;
    return events;
}

int open_wait_window_count() { return open_count(); }

}  // namespace zln
