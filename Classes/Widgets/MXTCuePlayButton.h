// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTThemeableButton.h"

namespace mixlo {

// A cue button that also presses its deck's play button when the finger is
// lifted over that button. Main thread only.
class MXTCuePlayButton : public MXTThemeableButton {
    MIXLO_OBJECT(MXTCuePlayButton)
public:
    MXTCuePlayButton() = default;
    explicit MXTCuePlayButton(const Rect& frame) : MXTThemeableButton(frame) {}

    Button* playButton() const { return playButton_.get(); }
    void setPlayButton(Ref<Button> button) { playButton_ = std::move(button); }
    void endTracking(Touch& touch, const TouchEvent& event) override;

private:
    Ref<Button> playButton_;
};

}  // namespace mixlo
