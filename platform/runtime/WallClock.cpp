// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/WallClock.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

struct WallSource {
    std::shared_ptr<const Clock> clock;  // none: the system's real time
    double clockOrigin = 0.0;
    double dateOrigin = 0.0;
};

struct WallState {
    std::mutex mutex;
    WallSource source;
};

std::mutex& wallMutex() { return SharedInstance<WallState>::get().mutex; }

WallSource& wallSource() { return SharedInstance<WallState>::get().source; }

}  // namespace

double WallClock::now() {
    WallSource source;
    {
        std::lock_guard lock(wallMutex());
        source = wallSource();
    }
    if (!source.clock) {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count();
    }
    return source.dateOrigin + (source.clock->now() - source.clockOrigin);
}

void WallClock::follow(std::shared_ptr<const Clock> clock, double secondsSince1970) {
    const double clockOrigin = clock ? clock->now() : 0.0;
    std::lock_guard lock(wallMutex());
    wallSource() = WallSource{std::move(clock), clockOrigin, secondsSince1970};
}

void WallClock::set(double secondsSince1970) { follow(std::make_shared<ManualClock>(0.0), secondsSince1970); }

void WallClock::reset() {
    std::lock_guard lock(wallMutex());
    wallSource() = WallSource{};
}

}  // namespace mixlo
