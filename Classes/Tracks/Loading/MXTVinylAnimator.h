// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/Loading/VinylAnimationStage.h"
#include "Classes/Tracks/QOTrack.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

class MXTVinylAnimator;

class MXTVinylAnimatorDelegate {
public:
    virtual ~MXTVinylAnimatorDelegate() = default;
    virtual void vinylAnimationDidStop(MXTVinylAnimator& animator) = 0;
};

// The record of a newly chosen track flies in from below the screen onto the
// deck's platter while the deck stops and its arm is lifted; the delegate
// hears, exactly once, when it has landed (the track loads only then).
// Without a stage, a content view or a landing view, or while the
// application is not active, nothing flies and the delegate hears at once.
// The record starts 0.1 s after `startAnimation` and flies 0.5 s, easing
// out; a cover that arrives meanwhile shows on it. A flight whose layer or
// screen goes away still lands by its due time. The animator keeps itself
// alive until it has told its delegate. Main thread.
class MXTVinylAnimator : public Object {
    MIXLO_OBJECT(MXTVinylAnimator)
public:
    static constexpr double kStartDelay = 0.1;
    static constexpr double kFlightDuration = 0.5;
    // After the flight's end, how long a landing the screen never reports may take.
    static constexpr double kLandingGrace = 0.1;

    MXTVinylAnimator() = default;
    // Observes the track's "artworkImage".
    MXTVinylAnimator(Ref<Turntable> turntable, Ref<QOTrack> track, MXTVinylAnimatorDelegate* delegate);
    ~MXTVinylAnimator() override;

    void startAnimation();
    void startFlyingAnimation();
    void updateAnimatedVinylImage();
    // The deck's record picture with the track's cover, else the plain "vinyl.png".
    Ref<Image> vinylImage();

    const Ref<Turntable>& turntable() const { return turntable_; }
    const Ref<QOTrack>& track() const { return track_; }
    // The flying record while it flies.
    const Ref<Layer>& animatedVinyl() const { return animatedVinyl_; }

private:
    VinylLandingView* landing() const;  // null once its view went away
    void land();                        // once: hand over, tell the delegate, lower the arm

    Ref<Turntable> turntable_;
    Ref<QOTrack> track_;
    MXTVinylAnimatorDelegate* delegate_ = nullptr;
    Ref<Observation> artworkObservation_;
    WeakRef<View> contentView_, landingView_;
    VinylLandingView* landing_ = nullptr;  // valid while landingView_ lives
    Ref<Layer> animatedVinyl_;
    Point destination_;
    Ref<Timer> timer_;                 // the start, then the landing's deadline
    Ref<MXTVinylAnimator> keepAlive_;  // until the delegate is told
    bool landed_ = false;
};

}  // namespace mixlo
