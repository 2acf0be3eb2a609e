// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/QOTrack.h"

namespace mixlo {

class MXTVinylAnimator;

class MXTVinylAnimatorDelegate {
public:
    virtual ~MXTVinylAnimatorDelegate() = default;
    virtual void vinylAnimationDidStop(MXTVinylAnimator& animator) = 0;
};

// The record fly-in of a load. No deck screen draws it yet, so it tells its
// delegate at once, exactly once, that the record has landed. Main thread.
class MXTVinylAnimator : public Object {
    MIXLO_OBJECT(MXTVinylAnimator)
public:
    MXTVinylAnimator() = default;
    MXTVinylAnimator(Ref<Turntable> turntable, Ref<QOTrack> track, MXTVinylAnimatorDelegate* delegate)
        : turntable_(std::move(turntable)), track_(std::move(track)), delegate_(delegate) {}

    void startAnimation();
    const Ref<Turntable>& turntable() const { return turntable_; }
    const Ref<QOTrack>& track() const { return track_; }

private:
    Ref<Turntable> turntable_;
    Ref<QOTrack> track_;
    MXTVinylAnimatorDelegate* delegate_ = nullptr;
    bool stopped_ = false;
};

}  // namespace mixlo
