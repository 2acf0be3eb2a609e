// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// Moves numeric key paths of objects from a start to an end value over a
// duration, on a main-run-loop timer; the last value set is exactly the end.
class MXAnimation : public Object {
    MIXLO_OBJECT(MXAnimation)
public:
    explicit MXAnimation(double duration = 0.0) : duration_(duration) {}
    ~MXAnimation() override;

    static Ref<MXAnimation> animationWithDuration(double duration);

    void addObject(Ref<Object> object, std::string keyPath, double startValue, double endValue);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // Runs once the last values are set, when the animation reaches its end (not when stopped).
    void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }
    void startAnimation();
    bool isAnimating() const { return timer_ != nullptr; }
    void stopAnimation();  // leaves every target where it is

private:
    struct Target {
        Ref<Object> object;
        std::string keyPath;
        double start, end;
    };
    void step();

    double duration_;
    std::string name_;
    std::function<void()> completion_;
    double startTime_ = 0.0;
    std::vector<Target> targets_;
    Ref<Timer> timer_;
};

}  // namespace mixlo
