// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace mixlo {

// Turns a sideways finger movement over a list into a position in the track
// the shared preview player holds. It works beside every other recogniser
// and leaves its view's touches alone, so rows keep theirs. Each move out of
// the dead zone sets `action` to 1 and `scrubTime` (whole seconds within the
// player's duration); the owner then seeks the player.
class PVTScrubbingGestureRecognizer : public GestureRecognizer, private GestureRecognizerDelegate {
    MIXLO_OBJECT(PVTScrubbingGestureRecognizer)
public:
    explicit PVTScrubbingGestureRecognizer(Action action = nullptr);
    // One that seeks the shared preview player at each scrub, as the lists want it.
    static Ref<PVTScrubbingGestureRecognizer> seekingSharedPlayer();

    int action() const { return action_; }
    double scrubTime() const { return scrubTime_; }
    double scrubDistance() const { return scrubDistance_; }
    Point startLocation() const { return startLocation_; }
    Point lastLocation() const { return lastLocation_; }

    void touchesBegan(const Touches&, const TouchEvent&) override;
    void touchesMoved(const Touches&, const TouchEvent&) override;
    void touchesEnded(const Touches&, const TouchEvent&) override;
    void touchesCancelled(const Touches&, const TouchEvent&) override;

private:
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }
    double referenceX() const;

    int action_ = 0;
    double scrubTime_ = 0, scrubDistance_ = 1;
    Point startLocation_, lastLocation_;
};

}  // namespace mixlo
