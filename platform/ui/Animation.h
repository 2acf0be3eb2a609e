// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/TimingCurve.h"

namespace mixlo {

class Layer;
struct CompletionGroup;

// The numbers an animatable property interpolates: a point (2), a rectangle
// (4), a colour (4), a transform's parts (5) or a single number.
struct AnimatableValue {
    std::array<double, 6> c{};
    int count = 0;
    static AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double progress);
};

// Animates one animatable layer property from a value to another over time
// without touching the layer's model value. Values travel as key-value
// coding carries them (arrays of numbers, a Color object, a number); a
// missing `from` starts at what the layer shows when the animation is added,
// a missing `to` ends at the model value.
class BasicAnimation final : public Object {
    MIXLO_OBJECT(BasicAnimation)
public:
    using Completion = std::function<void(bool finished)>;

    BasicAnimation() = default;
    explicit BasicAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}

    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
    const std::optional<Value>& from() const { return from_; }
    void setFrom(Value v) { from_ = std::move(v); }
    const std::optional<Value>& to() const { return to_; }
    void setTo(Value v) { to_ = std::move(v); }
    double duration() const { return duration_; }
    void setDuration(double d) { duration_ = d; }
    // Seconds after the commit that adds it before it starts.
    double beginTime() const { return beginTime_; }
    void setBeginTime(double t) { beginTime_ = t; }
    const TimingCurve& curve() const { return curve_; }
    void setCurve(const TimingCurve& c) { curve_ = c; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool on) { autoreverses_ = on; }
    double repeatCount() const { return repeatCount_; }  // 0 plays once
    void setRepeatCount(double n) { repeatCount_ = n; }
    bool removedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool on) { removedOnCompletion_ = on; }
    const std::string& key() const { return key_; }  // the key it was added under
    void setCompletion(Completion c) { completion_ = std::move(c); }

    // The clock time it started at; empty until its transaction commits.
    std::optional<double> startTime() const { return startTime_; }
    bool isFinished() const { return done_; }
    // For the transaction: starts it `beginTime` after its commit, once.
    void startAfterCommit(double commitTime) {
        if (!done_ && !startTime_) startTime_ = commitTime + beginTime_;
    }

private:
    friend class Layer;
    friend class Transaction;
    double activeDuration() const;
    // Progress in [0, 1] along from -> to at clock time t; none before it starts.
    std::optional<double> progressAt(double t) const;
    void finish(bool finished);  // once: runs the completion, tells the group

    std::string keyPath_;
    std::optional<Value> from_, to_;
    double duration_ = 0.25;
    double beginTime_ = 0;
    TimingCurve curve_ = TimingCurve::standard();
    bool autoreverses_ = false;
    double repeatCount_ = 0;
    bool removedOnCompletion_ = true;
    std::string key_;
    Completion completion_;

    // Resolved when added to a layer.
    AnimatableValue fromValue_, toValue_;
    bool showsFromBeforeStart_ = false;  // view animations with a delay hold their start value
    std::optional<double> startTime_;
    bool done_ = false;
    std::shared_ptr<CompletionGroup> group_;
};

}  // namespace mixlo
