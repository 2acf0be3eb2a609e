// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/ThreadScheduling.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mixlo {

bool ThreadScheduling::setFixedPriority(int priority) {
    sched_param param{};
    param.sched_priority = std::clamp(priority, sched_get_priority_min(SCHED_RR), sched_get_priority_max(SCHED_RR));
    return pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
}

bool ThreadScheduling::raisePrecedence(int importance) {
    auto tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, tid);
    if (errno != 0) return false;
    return setpriority(PRIO_PROCESS, tid, std::max(-20, nice - importance)) == 0;
}

bool ThreadScheduling::lowerPrecedence(int deference) {
    auto tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, tid);
    if (errno != 0) return false;
    return setpriority(PRIO_PROCESS, tid, std::min(19, nice + deference)) == 0;
}

}  // namespace mixlo
