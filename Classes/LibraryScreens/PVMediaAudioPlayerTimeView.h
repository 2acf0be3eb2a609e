// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace mixlo {

// The shared preview player's time: the elapsed time at the left, a scrub
// slider in the middle and the time left at the right, each label as wide
// as it was made. It does not refresh itself: whoever shows it calls
// update() when the preview's time or state may have changed. While a
// finger holds the slider the labels follow the thumb; the player is told
// the new time only when the finger lifts (inside or outside). Main thread.
class PVMediaAudioPlayerTimeView : public View {
    MIXLO_OBJECT(PVMediaAudioPlayerTimeView)
public:
    explicit PVMediaAudioPlayerTimeView(const Rect& frame = {});

    Slider& scrubberSlider() const { return *slider_; }
    Label& durationLabel() const { return *durationLabel_; }
    Label& currentTimeLabel() const { return *currentTimeLabel_; }

    // From the shared player: while it loads, "0:00", "-0:00" and a slider
    // that cannot move; else the times, and (unless held) the slider's range
    // and position, a time that is not a number giving 1 and 0.
    void update();
    void scrubberMoved() { update(); }
    void scrubbingDidFinish();

    void layoutSubviews() override;

private:
    Ref<Slider> slider_;
    Ref<Label> durationLabel_, currentTimeLabel_;
};

}  // namespace mixlo
