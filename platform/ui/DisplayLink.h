// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class FrameClock;

// Calls its action on every k-th refresh of a frame clock while added and
// not paused. It holds its target (and action) until invalidated. Main thread only.
class DisplayLink final : public Object {
    MIXLO_OBJECT(DisplayLink)
public:
    using Action = std::function<void(DisplayLink&)>;

    DisplayLink() = default;
    DisplayLink(Ref<Object> target, Action action);
    ~DisplayLink() override;

    // Adds it to a clock's refreshes under a mode name (modes are one; the
    // names are kept). Without a clock: the main frame clock.
    void add(FrameClock& clock, const std::string& mode);
    void add(const std::string& mode);
    void remove(FrameClock& clock, const std::string& mode);
    void invalidate();
    bool isValid() const { return valid_; }

    int frameInterval() const { return frameInterval_; }
    void setFrameInterval(int k);  // at least 1
    bool isPaused() const { return paused_; }
    void setPaused(bool paused);

    // The refresh time of the current call and the refresh period.
    double timestamp() const { return timestamp_; }
    double duration() const { return duration_; }
    const std::set<std::string>& modes() const { return modes_; }
    FrameClock* clock() const { return clock_; }
    Object* target() const { return target_.get(); }

private:
    friend class FrameClock;
    Ref<Object> target_;
    Action action_;
    FrameClock* clock_ = nullptr;
    std::set<std::string> modes_;
    int frameInterval_ = 1;
    bool paused_ = false;
    bool valid_ = true;
    long long nextRefresh_ = 0;  // the refresh index of its next call
    double timestamp_ = 0, duration_ = 0;
};

}  // namespace mixlo
