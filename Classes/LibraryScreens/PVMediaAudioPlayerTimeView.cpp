// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaAudioPlayerTimeView.h"

#include <cmath>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaPlayerTimeTexts.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaAudioPlayerTimeView, View) { builder.mainThreadOnly(); }

PVMediaAudioPlayerTimeView::PVMediaAudioPlayerTimeView(const Rect& frame) : View(frame) {
    WeakRef<PVMediaAudioPlayerTimeView> weak(this);
    auto action = [weak](void (PVMediaAudioPlayerTimeView::*op)()) {
        return [weak, op](Control&) {
            if (Ref<PVMediaAudioPlayerTimeView> self = weak.lock()) (self.get()->*op)();
        };
    };
    slider_ = make<Slider>();
    slider_->setMinimumValue(0.0);
    slider_->addTarget(nullptr, action(&PVMediaAudioPlayerTimeView::scrubberMoved), ControlEventValueChanged);
    slider_->addTarget(nullptr, action(&PVMediaAudioPlayerTimeView::scrubbingDidFinish),
                       ControlEventTouchUpInside | ControlEventTouchUpOutside);
    auto label = [](const Rect& rect, const char* text) {
        auto l = make<Label>(rect);
        l->setFont(Font::systemFont(12));
        l->setTextColor(Color::white(2.0 / 3));
        l->setText(text);
        l->sizeToFit();
        return l;
    };
    durationLabel_ = label({0, 0, 48, 21}, "-0:00");
    currentTimeLabel_ = label({}, "0:00");
    addSubview(currentTimeLabel_);
    addSubview(slider_);
    addSubview(durationLabel_);
}

void PVMediaAudioPlayerTimeView::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    const double left = currentTimeLabel_->frame().size.width, right = durationLabel_->frame().size.width;
    currentTimeLabel_->setFrame({0, 0, left, b.size.height});
    durationLabel_->setFrame({b.size.width - right, 0, right, b.size.height});
    slider_->setFrame({left, 0, std::max(0.0, b.size.width - left - right), b.size.height});
}

void PVMediaAudioPlayerTimeView::update() {
    Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer();
    if (!player || player->state() == PVMediaAudioPlayer::Loading) {
        durationLabel_->setText("-0:00");
        currentTimeLabel_->setText("0:00");
        slider_->setMaximumValue(1.0);
        slider_->setValue(0.0);
        slider_->setEnabled(false);
        return;
    }
    slider_->setEnabled(true);
    const bool held = slider_->isHighlighted();
    const double current = held ? slider_->value() : player->currentTime();
    const double duration = held ? slider_->maximumValue() : player->duration();
    durationLabel_->setText(playerRemainingTimeText(duration, current));
    currentTimeLabel_->setText(playerElapsedTimeText(current));
    if (held) return;
    slider_->setMaximumValue(std::isfinite(duration) ? duration : 1.0);
    slider_->setValue(std::isfinite(current) ? current : 0.0);
}

void PVMediaAudioPlayerTimeView::scrubbingDidFinish() {
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->setTime(slider_->value());
}

}  // namespace mixlo
