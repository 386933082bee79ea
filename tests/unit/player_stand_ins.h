#pragma once
// Scripts of stand-ins for the metafile player program, for the tests of the player child and of the
// converter's pictures: each misbehaves in one way a real player might.
#include <string>

namespace zln_test {

// Works a twentieth of a second of processor time five times a second and never answers: it makes
// progress, far below any processor-time limit, until the wall limit ends it.
inline const std::string busy_without_answering =
    "exec python3 -c 'import time\nwhile True:\n    t = time.process_time()\n"
    "    while time.process_time() - t < 0.05: pass\n    time.sleep(0.2)'";

}  // namespace zln_test
