// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "Classes/App/Support/MXAnimation.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class MXModel;
class Turntable;

enum MXTransitionDirection : std::int32_t {
    MXTransitionDirectionLeft = 0,   // towards the crossfader's minimum
    MXTransitionDirectionRight = 1,  // towards its maximum
    MXTransitionDirectionMid = 2,    // towards half the maximum
};

// An automatic crossfade: animates "mixer.masterCrossfade" towards one end or
// the middle over a duration scaled by how far the crossfader has to travel.
// Subclasses add their own animation targets and react to the end through the
// hooks. Posts "MXTransitionDidEnd" or "MXTransitionDidSop" (object: the
// transition, "MXTransitionDirection": "left", "right" or "mid"). Main thread.
class MXTransition : public Object {
    MIXLO_OBJECT(MXTransition)
public:
    explicit MXTransition(double duration = 3.0) : crossfadeDuration_(duration) {}
    ~MXTransition() override;

    double crossfadeDuration() const { return crossfadeDuration_; }
    void setCrossfadeDuration(double seconds) { crossfadeDuration_ = seconds; }
    // The model the transition drives; the shared one unless set.
    MXModel& model() const;
    void setModel(MXModel* model) { model_ = model; }

    virtual bool isAnimating() const;
    // The direction of the running crossfade, none when idle.
    virtual std::optional<MXTransitionDirection> animatingDirection() const;
    virtual void stopTransition();

    // Each cancels a running crossfade first.
    virtual void crossfadeLeft();
    virtual void crossfadeRight();
    virtual void crossfadeMid();

    virtual float currentCrossfadePosition() const;
    // When YES the decks' tempo is synchronised as a crossfade starts; by
    // default the user's "MXAutoSyncOnTransition" choice.
    virtual bool shouldAutoSyncOnTransition() const;

    static const char* directionName(MXTransitionDirection direction);

protected:
    virtual void addCrossfadeLeftParametersToAnimation(MXAnimation& animation);
    virtual void addCrossfadeRightParametersToAnimation(MXAnimation& animation);
    virtual void addCrossfadeMidParametersToAnimation(MXAnimation& animation);
    virtual void transitionDidEnd(MXTransitionDirection direction);
    virtual void transitionDidStop(MXTransitionDirection direction);
    // The model key path the crossfade animates (read back by currentCrossfadePosition()).
    virtual const char* crossfaderKeyPath() const { return "mixer.masterCrossfade"; }

    // The deck that the crossfade in this direction fades out (the one on the
    // opposite side), or nil (the middle, or no deck assigned to that side).
    Ref<Turntable> outgoingTurntable(MXTransitionDirection direction) const;
    // The deck that becomes audible, or nil.
    Ref<Turntable> incomingTurntable(MXTransitionDirection direction) const;

private:
    void crossfade(MXTransitionDirection direction);
    void finish(bool ended);
    void addCrossfaderTarget(MXAnimation& animation, float endValue);
    // The first deck the crossfader assigns to `side` (1 left, 2 right), or nil.
    Ref<Turntable> turntableOnSide(std::int32_t side) const;

    double crossfadeDuration_;
    MXModel* model_ = nullptr;  // not retained; the model outlives its controllers
    Ref<MXAnimation> animation_;
    std::optional<MXTransitionDirection> direction_;
};

}  // namespace mixlo
