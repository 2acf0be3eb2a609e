// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/AudioLibraryMessages.h"

#include <jack/jack.h>

#include <atomic>
#include <mutex>

#include "platform/runtime/Log.h"

namespace mixlo::AudioLibraryMessages {

namespace {
std::atomic<int> gProbes{0};

void jackError(const char* message) {
    if (gProbes.load(std::memory_order_relaxed) > 0)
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
    gProbes.fetch_add(1, std::memory_order_relaxed);
}

Probe::~Probe() { gProbes.fetch_sub(1, std::memory_order_relaxed); }

void runQuietly(const std::function<void()>& call) {
    install();
    routeStderrToDebugLog(call);
}

}  // namespace mixlo::AudioLibraryMessages
