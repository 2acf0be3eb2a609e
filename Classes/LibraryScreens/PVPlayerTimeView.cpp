// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVPlayerTimeView.h"

#include <cmath>

#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVPlayerTimeView, View) {}

PVPlayerTimeView::PVPlayerTimeView() {
    slider_ = make<Slider>();
    slider_->setMinimumValue(0.0);
    slider_->setAccessibilityLabel(localizedString("Scrub"));
    WeakRef<PVPlayerTimeView> weak(this);
    auto action = [weak](void (PVPlayerTimeView::*op)()) {
        return [weak, op](Control&) {
            if (Ref<PVPlayerTimeView> self = weak.lock()) (self.get()->*op)();
        };
    };
    slider_->addTarget(nullptr, action(&PVPlayerTimeView::scrubbingDidBegin), ControlEventTouchDown);
    slider_->addTarget(nullptr, action(&PVPlayerTimeView::scrubberMoved), ControlEventValueChanged);
    slider_->addTarget(nullptr, action(&PVPlayerTimeView::scrubbingDidFinish),
                       ControlEventTouchUpInside | ControlEventTouchUpOutside);
    addSubview(slider_);
}

void PVPlayerTimeView::layoutSubviews() { slider_->setFrame(bounds()); }

void PVPlayerTimeView::update() {
    const std::int32_t status = player_ ? player_->status() : StorePreviewPlayer::Loading;
    if (status == StorePreviewPlayer::Loading || status == StorePreviewPlayer::Failed) {
        slider_->setMaximumValue(1.0);
        slider_->setValue(0.0);
        slider_->setEnabled(false);
        return;
    }
    slider_->setEnabled(true);
    if (scrubbing_) return;
    const double duration = player_->duration(), current = player_->currentTime();
    // A time that is not a number never reaches the slider.
    slider_->setMaximumValue(std::isfinite(duration) && duration > 0 ? duration : 1.0);
    slider_->setValue(std::isfinite(current) ? current : 0.0);
}

void PVPlayerTimeView::scrubbingDidBegin() { scrubbing_ = true; }

void PVPlayerTimeView::scrubberMoved() { update(); }

void PVPlayerTimeView::scrubbingDidFinish() {
    if (!player_) {
        scrubbing_ = false;
        return;
    }
    WeakRef<PVPlayerTimeView> weak(this);
    player_->seekToTime(std::ceil(slider_->value()), [weak] {
        if (Ref<PVPlayerTimeView> self = weak.lock()) {
            self->scrubbing_ = false;
            self->update();
        }
    });
}

}  // namespace mixlo
