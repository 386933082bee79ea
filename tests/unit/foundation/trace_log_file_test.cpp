#include <gtest/gtest.h>

#include <cstdlib>

#include "trace_capture.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "zln/foundation/trace/trace.h"

namespace {

TEST(TraceLogFile, IsATextFileInTheApplicationDataFolder) {
    zln_test::temp_tree tree;
    {
        zln_test::environment_override env;
        env.set("ZLN_APPDATA", tree.path("appdata"));
        zln_test::trace_capture capture;
        zln::reset_trace_log_for_new_process();
        zln::trace_state().use_log_file = true;
        {
            ZLN_TRACE("log_test", 0, 0);
            trace("first %d", 1);
            trace("second");
        }
        zln::trace_state().use_log_file = false;
    }
    std::string path = tree.path("appdata/ZlTools_LOG_FILE.txt");
    EXPECT_EQ(zln::trace_log_path(), path);
    std::string bytes = zln_test::read_bytes(path);
    EXPECT_EQ(bytes.rfind("LOGFL: ", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("first 1\r\nAfter Log File Message Box\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("second\r\n"), std::string::npos) << bytes;
    zln::reset_trace_log_for_new_process();
    zln::clear_message_box_record();
}

}  // namespace
