#pragma once
// What the kernel says of a process, read from /proc/<pid>/stat: its state, its process group and its
// processor time, for tests that watch a program's child at work.
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace zln_test {

struct process_stat {
    bool seen = false;  // false: no such process
    std::string command;  // the program's name, its first 15 characters
    char state = '?';     // 'R' running, 'S' sleeping, 'T' stopped by a signal, 'Z' ended, ...
    pid_t group = 0;
    // User and system time together, in clock ticks: on a loaded machine the kernel's split between them
    // can leave either far behind.
    long ticks = 0;
};

inline process_stat read_process_stat(pid_t pid) {
    process_stat read;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return read;
    // The name is in parentheses and may hold any character: the last ')' ends it.
    const std::size_t name_start = line.find('('), name_end = line.rfind(')');
    if (name_start == std::string::npos || name_end == std::string::npos || name_end < name_start) return read;
    read.command = line.substr(name_start + 1, name_end - name_start - 1);
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 3) read.state = field[0];
        if (index == 5) read.group = static_cast<pid_t>(std::atol(field.c_str()));
        if (index >= 14) read.ticks += std::atol(field.c_str());
        read.seen = index == 15;
    }
    return read;
}

inline long ticks_of(double seconds) { return static_cast<long>(seconds * static_cast<double>(::sysconf(_SC_CLK_TCK))); }

}  // namespace zln_test
