// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CPU time for benchmarks that compare our work with a peer program: the
// CPU a shell command's child used, and this process's own CPU so far.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>

namespace mixlo::bench {

// CPU seconds (user + system) of `command` run by /bin/sh as a child; -1 when
// it cannot be run or does not exit with 0.
inline double childSeconds(const std::string& command) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds this process has used so far, all threads.
inline double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

}  // namespace mixlo::bench
