// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

namespace mixlo {

// Monotonic time for timers, animations and time-outs. Tests install a
// ManualClock and step it instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;  // seconds, monotonic
    // True when time only moves when a test steps it.
    virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
public:
    double now() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0.0) : now_(start) {}
    double now() const override { return now_.load(); }
    bool isManual() const override { return true; }
    void advance(double seconds) { now_.store(now_.load() + seconds); }
    void set(double seconds) { now_.store(seconds); }

private:
    std::atomic<double> now_;
};

// Monotonic host time in nanoseconds (safe on the render thread: no system call beyond the vDSO clock).
std::uint64_t hostTimeNanoseconds();

}  // namespace mixlo
