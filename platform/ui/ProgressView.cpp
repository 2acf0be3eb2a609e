// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ProgressView.h"

#include <algorithm>

#include "platform/ui/Control.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ProgressView, View) {
    builder.mainThreadOnly().property("progress", &ProgressView::progress,
                                      static_cast<void (ProgressView::*)(double)>(&ProgressView::setProgress));
}

ProgressView::ProgressView() : fill_(make<View>()) {
    View::setFrame({0, 0, 0, kBarHeight});
    setBackgroundColor(Color::white(0.71));
    setUserInteractionEnabled(false);
    fill_->setBackgroundColor(defaultControlTint());
    addSubview(fill_);
    placeFill();
}

ProgressView::ProgressView(const Rect& frame) : ProgressView() { setFrame(frame); }

void ProgressView::setFrame(const Rect& frame) {
    View::setFrame({frame.origin, {frame.size.width, kBarHeight}});
    placeFill();
}

void ProgressView::setProgress(double progress, bool animated) {
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == progress_) return;
    progress_ = progress;
    View::animate(animated ? kAnimationDuration : 0, 0, ViewAnimationBeginFromCurrentState, [this] { placeFill(); });
}

void ProgressView::layoutSubviews() { placeFill(); }

void ProgressView::placeFill() {
    Rect b = bounds();
    fill_->setFrame({b.minX(), b.minY(), b.size.width * progress_, b.size.height});
}

}  // namespace mixlo
