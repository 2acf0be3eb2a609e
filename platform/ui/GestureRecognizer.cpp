// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/GestureRecognizer.h"

#include <utility>

#include "platform/ui/View.h"

namespace mixlo {

namespace {
bool isEnd(GestureState s) {
    return s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed;
}
}  // namespace

void GestureRecognizer::setState(GestureState state) {
    Ref<GestureRecognizer> keep(this);
    if (isEnd(state_) && state != GestureState::Possible) return;  // finished until it is reset
    if (state == GestureState::Began && delegate_ && !delegate_->shouldBegin(*this)) state = GestureState::Failed;
    state_ = state;
    if (state == GestureState::Began && cancelsTouchesInView_) {
        for (const auto& touch : std::vector<Ref<Touch>>(touches_)) {
            if (touch->cancelledInView_ || !touch->view()) continue;
            touch->cancelledInView_ = true;
            if (std::exchange(touch->delayedInView_, false)) continue;  // it never began there
            TouchEvent event;
            event.timestamp_ = touch->timestamp();
            event.all_ = {touch};
            touch->view()->touchesCancelled({touch}, event);
        }
    }
    if (state != GestureState::Possible && state != GestureState::Failed) {
        auto actions = actions_;
        for (auto& a : actions) a(*this);
    }
    if (isEnd(state_) && touches_.empty()) {
        reset();
        state_ = GestureState::Possible;
    }
}

void GestureRecognizer::deliverDelayedTouch(Touch& touch) {
    if (!std::exchange(touch.delayedInView_, false) || touch.cancelledInView_ || !touch.view()) return;
    Ref<Touch> keep(&touch);
    TouchEvent event;
    event.timestamp_ = touch.timestamp();
    event.all_ = {keep};
    touch.view()->touchesBegan({keep}, event);
}

Point GestureRecognizer::locationInView(const View* view) const {
    return touches_.empty() ? Point{} : touches_.front()->locationInView(view);
}

}  // namespace mixlo
