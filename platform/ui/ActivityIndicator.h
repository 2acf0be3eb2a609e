// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/RunLoop.h"
#include "platform/ui/View.h"

namespace mixlo {

// A spinner of 12 spokes around its centre: the brightest spoke steps one
// place clockwise every 1/12 s while it animates, the ones behind it fading.
// Hidden while stopped unless told otherwise. A delayed start is cancelled
// by stopAnimating. Its steps follow the run loop's clock.
class ActivityIndicator : public View {
    MIXLO_OBJECT(ActivityIndicator)
public:
    static constexpr int kSpokes = 12;
    static constexpr double kStepInterval = 1.0 / kSpokes;
    static constexpr double kSize = 20;

    ActivityIndicator();
    explicit ActivityIndicator(const Rect& frame);
    ~ActivityIndicator() override;

    bool isAnimating() const { return static_cast<bool>(stepper_); }
    void startAnimating();
    void startAnimatingAfterDelay(double seconds);
    void stopAnimating();  // also cancels a delayed start
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);
    Ref<Color> color() const { return color_; }
    void setColor(Ref<Color> color);
    // The brightest spoke: 0 points up, counting clockwise.
    int brightestSpoke() const { return spoke_; }

    Size sizeThatFits(Size) const override { return {kSize, kSize}; }
    void draw(cairo_t* cr, const Rect& rect) override;

private:
    void cancelDelayedStart();

    Ref<Timer> stepper_, delayedStart_;
    double startTime_ = 0;
    int startSpoke_ = 0, spoke_ = 0;
    bool hidesWhenStopped_ = true;
    Ref<Color> color_ = Color::white(0.5);
};

}  // namespace mixlo
