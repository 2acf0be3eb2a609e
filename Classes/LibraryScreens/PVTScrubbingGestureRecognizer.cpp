// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTScrubbingGestureRecognizer.h"

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaScrubbing.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "platform/ui/View.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTScrubbingGestureRecognizer, GestureRecognizer) {
    builder.mainThreadOnly()
        .property("scrubTime", &PVTScrubbingGestureRecognizer::scrubTime)
        .property("scrubDistance", &PVTScrubbingGestureRecognizer::scrubDistance);
}

PVTScrubbingGestureRecognizer::PVTScrubbingGestureRecognizer(Action action) {
    if (action) addAction(std::move(action));
    setDelegate(this);
    setCancelsTouchesInView(false);
}

Ref<PVTScrubbingGestureRecognizer> PVTScrubbingGestureRecognizer::seekingSharedPlayer() {
    return make<PVTScrubbingGestureRecognizer>([](GestureRecognizer& g) {
        auto& scrub = static_cast<PVTScrubbingGestureRecognizer&>(g);
        if (scrub.action() != 1) return;
        if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->setTime(scrub.scrubTime());
    });
}

// Taken from the view's bounds at each step, so a resized view keeps the rule.
double PVTScrubbingGestureRecognizer::referenceX() const {
    return view() ? view()->bounds().maxX() - PVMediaScrubbing::kReferenceInset : 0;
}

void PVTScrubbingGestureRecognizer::touchesBegan(const Touches& touches, const TouchEvent&) {
    if (touches.empty() || state() != GestureState::Possible) return;
    startLocation_ = lastLocation_ = touches.front()->locationInView(view());
    scrubDistance_ = PVMediaScrubbing::distance(referenceX(), startLocation_.x);
    action_ = 0;
    setState(GestureState::Began);
}

void PVTScrubbingGestureRecognizer::touchesMoved(const Touches& touches, const TouchEvent&) {
    if (touches.empty() || (state() != GestureState::Began && state() != GestureState::Changed)) return;
    const Point location = touches.front()->locationInView(view());
    Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer();
    const std::optional<double> time = PVMediaScrubbing::time(lastLocation_.x, location.x, scrubDistance_, referenceX(),
                                                              player ? player->duration() : 0);
    if (!time) {
        action_ = 0;
        return;
    }
    scrubTime_ = *time;
    action_ = 1;
    lastLocation_ = location;
    setState(GestureState::Changed);
}

// A scrub ends as cancelled: it never recognises over the rows it passed.
void PVTScrubbingGestureRecognizer::touchesEnded(const Touches&, const TouchEvent&) {
    action_ = 0;
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Cancelled);
}

void PVTScrubbingGestureRecognizer::touchesCancelled(const Touches& touches, const TouchEvent& event) {
    touchesEnded(touches, event);
}

}  // namespace mixlo
