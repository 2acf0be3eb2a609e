// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/AudioLibraryMessages.h"

#include <jack/jack.h>

#include <mutex>

#include "platform/runtime/Log.h"

namespace mixlo::AudioLibraryMessages {

namespace {
// Per thread: a probe on a worker thread must not quieten another thread's real errors.
thread_local int tProbes = 0;

void jackError(const char* message) {
    if (tProbes > 0)
        logDebug("JACK: %@", message);
    else
        log("Warning: JACK: %@", message);
}

void jackInfo(const char* message) { logDebug("JACK: %@", message); }
}  // namespace

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(&jackError);
        jack_set_info_function(&jackInfo);
    });
}

Probe::Probe() {
    install();
    ++tProbes;
}

Probe::~Probe() { --tProbes; }

void runQuietly(const std::function<void()>& call) {
    install();
    routeStderrToDebugLog(call);
}

}  // namespace mixlo::AudioLibraryMessages
