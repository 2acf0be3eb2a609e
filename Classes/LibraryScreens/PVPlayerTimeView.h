// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/StorePreviewPlayer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

namespace mixlo {

// The store preview's position slider. It does not refresh itself: its
// owner calls `update` as the preview's time or status changes. While a
// finger holds the thumb (touch down until the seek it ends with is made)
// updates leave the slider alone; lifting the finger seeks to the thumb's
// time rounded up to a whole second. Main thread.
class PVPlayerTimeView : public View {
    MIXLO_OBJECT(PVPlayerTimeView)
public:
    PVPlayerTimeView();

    // The preview it shows (not retained; null shows nothing loaded).
    void setPlayer(StorePreviewPlayer* player) { player_ = player; }
    Slider& scrubberSlider() { return *slider_; }
    bool isScrubbing() const { return scrubbing_; }

    void update();
    void scrubbingDidBegin();
    void scrubberMoved();
    void scrubbingDidFinish();

    void layoutSubviews() override;

private:
    StorePreviewPlayer* player_ = nullptr;
    Ref<Slider> slider_;
    bool scrubbing_ = false;
};

}  // namespace mixlo
