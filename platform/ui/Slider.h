// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

namespace mixlo {

// A thumb moved along a horizontal track between a minimum and a maximum.
// Without images it draws a 2-pt track (the tint left of the thumb, grey
// right of it) and a 28-pt round thumb; per-state thumb and track images
// replace them (an empty track image hides that part of the track). Only a
// touch going down within 10 pt of the thumb moves it, keeping where the
// thumb was grabbed. Touches are read in its own bounds, so a slider turned
// by a transform follows the finger along its turned track.
class Slider : public Control {
    MIXLO_OBJECT(Slider)
public:
    // A sideways drag inside a scrolling panel keeps moving the control.
    bool keepsTrackingDuringHorizontalScroll() const override { return true; }
    static constexpr double kTrackHeight = 2;
    static constexpr double kThumbSize = 28;
    static constexpr double kThumbSlop = 10;           // points around the thumb that still grab it
    static constexpr double kAnimationDuration = 0.2;  // an animated setValue

    Slider();
    explicit Slider(const Rect& frame);

    double value() const { return value_; }
    void setValue(double value) { setValue(value, false); }
    void setValue(double value, bool animated);  // clamped to the range
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double maximum);
    // Continuous: value changed as the thumb moves; otherwise once, when it is let go.
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool on) { continuous_ = on; }

    void setThumbImage(Ref<Image> image, unsigned state);
    Ref<Image> thumbImageForState(unsigned state) const { return valueForState(thumbImages_, state); }
    void setMinimumTrackImage(Ref<Image> image, unsigned state);
    Ref<Image> minimumTrackImageForState(unsigned state) const { return valueForState(minimumTrackImages_, state); }
    void setMaximumTrackImage(Ref<Image> image, unsigned state);
    Ref<Image> maximumTrackImageForState(unsigned state) const { return valueForState(maximumTrackImages_, state); }

    // In the bounds, for the current state and value.
    Rect trackRect() const;
    Rect thumbRect() const;

    // "thumbImage", "minimumTrackImage", "maximumTrackImage" from interface files.
    void setValuesForState(unsigned state, const Dictionary& values) override;
    void stateDidChange() override;
    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;

private:
    Size thumbSize() const;
    void placeParts();  // the thumb and the two track parts for the value
    void showState();   // the current state's images
    void follow(const Touch& touch);
    void sendValueChangedIfMoved();

    double value_ = 0, minimum_ = 0, maximum_ = 1;
    bool continuous_ = true;
    std::map<unsigned, Ref<Image>> thumbImages_, minimumTrackImages_, maximumTrackImages_;
    Ref<ImageView> minimumTrack_, maximumTrack_, thumb_;
    double grabOffset_ = 0;  // finger x minus thumb centre at touch-down
    double sentValue_ = 0;   // the value last announced
};

}  // namespace mixlo
