// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "platform/runtime/RunLoop.h"

namespace mixlo {

class DisplayLink;

// Paces one window's frames on the refreshes of its display. A run-loop timer
// exists only while something is due (an unpaused display link, a running
// animation, a change since the last frame); otherwise the main thread sleeps.
// Frames fall on refresh boundaries (multiples of the period on the run
// loop's clock), never two in one refresh; refreshes missed are dropped, not
// made up. Each frame calls the due links (in the order added), then the
// frame handler. Main thread only.
class FrameClock {
public:
    // The window's refresh rate: what the display reports when it is within
    // 30...240 Hz, else 60 Hz.
    static double chooseRate(double reportedHz);

    explicit FrameClock(double rateHz = 60.0);
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // The clock links join when added without one: the first window's.
    static FrameClock* main();
    static void setMain(FrameClock* clock);

    double period() const { return period_; }
    // Draws a frame; answers whether more frames are needed for what it drew
    // (a change or an animation still running).
    void setFrameHandler(std::function<bool(double time)> handler) { handler_ = std::move(handler); }
    // Something changed: a frame at the next refresh.
    void setNeedsFrame();
    bool isArmed() const { return armed_; }
    long long framesRendered() const { return frames_; }
    const std::vector<Ref<DisplayLink>>& links() const { return links_; }

private:
    friend class DisplayLink;
    void addLink(DisplayLink& link);
    void removeLink(DisplayLink& link);
    void linkUnpaused() { setNeedsFrame(); }
    long long refreshAt(double time) const;  // the index of the refresh at or before `time`
    void arm(long long refresh);
    void frame(long long refresh);
    bool linksDue() const;

    double period_;
    std::function<bool(double)> handler_;
    std::vector<Ref<DisplayLink>> links_;
    Ref<Timer> timer_;
    bool armed_ = false;
    long long armedFor_ = -1;
    long long lastRefresh_ = -1;  // the refresh of the last frame
    long long frames_ = 0;
    bool inFrame_ = false, wantsAnother_ = false;
};

}  // namespace mixlo
