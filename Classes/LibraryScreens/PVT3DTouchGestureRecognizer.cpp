// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVT3DTouchGestureRecognizer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVT3DTouchGestureRecognizer, GestureRecognizer) {
    builder.mainThreadOnly()
        .property("force", &PVT3DTouchGestureRecognizer::force)
        .property("normalizedForce", &PVT3DTouchGestureRecognizer::normalizedForce);
}

PVT3DTouchGestureRecognizer::PVT3DTouchGestureRecognizer(Action action) {
    if (action) addAction(std::move(action));
    setDelegate(this);
    setCancelsTouchesInView(false);
}

void PVT3DTouchGestureRecognizer::touchesBegan(const Touches& touches, const TouchEvent&) {
    if (!touches.empty() && state() == GestureState::Possible) setState(GestureState::Began);
}

void PVT3DTouchGestureRecognizer::touchesMoved(const Touches& touches, const TouchEvent&) {
    if (touches.empty() || (state() != GestureState::Began && state() != GestureState::Changed)) return;
    // The kit's force is already a fraction of the full pressure.
    if (const double force = touches.front()->force(); force != force_) {
        force_ = force;
        maximumForce_ = 1;
        setState(GestureState::Changed);
        if (normalizedForce() > 0.8) setCancelsTouchesInView(true);
    }
    if (normalizedForce() >= forceThreshold_) {
        setCancelsTouchesInView(false);
        setState(GestureState::Ended);
    }
}

void PVT3DTouchGestureRecognizer::touchesEnded(const Touches&, const TouchEvent&) {
    setCancelsTouchesInView(false);
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Cancelled);
}

void PVT3DTouchGestureRecognizer::touchesCancelled(const Touches& touches, const TouchEvent& event) {
    touchesEnded(touches, event);
}

}  // namespace mixlo
