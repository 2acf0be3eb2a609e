// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Turntable/MXScratchingInterface.h"

#include <algorithm>
#include <cmath>

#include "Classes/App/Support/QOMathUtilities.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXScratchingInterface, MXTTurntableView) {
    builder.mainThreadOnly().property("scratchingStatus", &MXScratchingInterface::scratchingStatus);
}

MXScratchingInterface::MXScratchingInterface() { setMultipleTouchEnabled(true); }
MXScratchingInterface::MXScratchingInterface(const Rect& frame) : MXTTurntableView(frame) {
    setMultipleTouchEnabled(true);
}

bool MXScratchingInterface::pointInside(Point p) const {
    if (!bounds().contains(p)) return false;
    if (isPointOnNeedle(p) || isPointOnVinyl(p)) return true;
    return std::any_of(subviews().begin(), subviews().end(), [&](const Ref<View>& v) {
        return !v->isHidden() && v->isUserInteractionEnabled() && v->frame().contains(p);
    });
}

void MXScratchingInterface::touchesBegan(const Touches& touches, const TouchEvent&) {
    for (const Ref<Touch>& touch : touches) {
        fingers_.push_back(touch.get());
        if (owner_) continue;
        owner_ = touch.get();
        const Point p = touch->locationInView(this);
        if (songLoadingStatus() == 2) {
            role_ = Role::Ignored;
        } else if (isPointOnVinyl(p)) {
            // Without a song the record takes the finger but nothing happens.
            role_ = songLoadingStatus() == 1 ? Role::Scratch : Role::Ignored;
            if (role_ == Role::Scratch) {
                lastAngle_ = QOMathUtilities::convertPoint(p, vinylCenter());
                scratchingStatus_ = 0;
                if (delegate_) delegate_->scratchingBegan(*this);
            }
        } else {
            role_ = Role::Arm;
            mouseDownAtPoint(p);
        }
    }
    updateMultitouch();
}

void MXScratchingInterface::touchesMoved(const Touches& touches, const TouchEvent&) {
    for (const Ref<Touch>& touch : touches) {
        if (touch.get() != owner_) continue;
        const Point p = touch->locationInView(this);
        if (role_ == Role::Arm) {
            mouseMovedAtPoint(p);
        } else if (role_ == Role::Scratch) {
            const double angle = QOMathUtilities::convertPoint(p, vinylCenter());
            double turn = std::fmod(angle - lastAngle_, 360.0);
            if (turn > 180.0) turn -= 360.0;
            if (turn <= -180.0) turn += 360.0;
            lastAngle_ = angle;
            if (songLoadingStatus() == 1 && turn != 0 && delegate_)
                delegate_->scratchingMoved(*this, static_cast<float>(turn));
        }
    }
}

void MXScratchingInterface::touchesEnded(const Touches& touches, const TouchEvent&) { touchesFinished(touches); }

// A cancelled finger ends like a lift.
void MXScratchingInterface::touchesCancelled(const Touches& touches, const TouchEvent&) { touchesFinished(touches); }

void MXScratchingInterface::touchesFinished(const Touches& touches) {
    for (const Ref<Touch>& touch : touches) {
        std::erase(fingers_, touch.get());
        if (touch.get() != owner_) continue;
        const Role role = std::exchange(role_, Role::None);
        owner_ = nullptr;
        if (role == Role::Arm) {
            mouseUpAtPoint(touch->locationInView(this));
        } else if (role == Role::Scratch) {
            // Whatever the status now: a begun scratch always ends.
            scratchingStatus_ = 2;
            if (delegate_) delegate_->scratchingEnded(*this);
        }
    }
    updateMultitouch();
}

void MXScratchingInterface::updateMultitouch() {
    const bool many = fingers_.size() >= 2;
    if (many && !multitouch_ && role_ == Role::Scratch && songLoadingStatus() != 2) {
        multitouch_ = true;
        if (delegate_) delegate_->scratching(*this, true);
    } else if (!many && multitouch_) {
        multitouch_ = false;
        if (delegate_) delegate_->scratching(*this, false);
    }
}

}  // namespace mixlo
