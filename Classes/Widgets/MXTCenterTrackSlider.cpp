// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTCenterTrackSlider.h"

#include <cmath>

#include "platform/ui/Transaction.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTCenterTrackSlider, MXTResettingSlider) { builder.mainThreadOnly(); }

MXTCenterTrackSlider::~MXTCenterTrackSlider() {
    if (valueObservation_) valueObservation_->invalidate();
}

void MXTCenterTrackSlider::awakeFromNib() {
    MXTResettingSlider::awakeFromNib();
    centerTrack_ = make<Layer>();
    // Built as it is, not faded in.
    Transaction::begin();
    Transaction::setDisableActions(true);
    centerTrack_->setBackgroundColor(Color::white(1, 0.2));
    Transaction::commit();
    // It follows the knob without lag.
    centerTrack_->setAction("bounds", nullptr);
    centerTrack_->setAction("position", nullptr);
    layer().insertSublayer(centerTrack_, 0);
    valueObservation_ = observe("value", ObservingNew, [this](const Change&) { setNeedsLayout(); });
    setNeedsLayout();
}

void MXTCenterTrackSlider::layoutSubviews() {
    MXTResettingSlider::layoutSubviews();
    if (!centerTrack_) return;
    double half = (maximumValue() - minimumValue()) * 0.5;
    double offset = value() - half;
    Rect track = trackRect();
    Rect knob = thumbRect().insetBy(0, 2);
    double width = std::abs(offset) * track.size.width;
    double x = track.minX() + half * track.size.width - (offset < 0 ? width : 0);
    centerTrack_->setFrame({x, knob.minY(), width, knob.size.height});
}

}  // namespace mixlo
