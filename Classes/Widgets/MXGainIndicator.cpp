// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXGainIndicator.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Transaction.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXGainIndicator, View) {
    builder.mainThreadOnly().property("value", &MXGainIndicator::value, &MXGainIndicator::setValue);
}

void MXGainIndicator::awakeFromNib() {
    View::awakeFromNib();
    double w = frame().size.width;
    // Built as it is, not faded in.
    Transaction::begin();
    Transaction::setDisableActions(true);
    setOpaque(false);
    setBackgroundColor(Color::white(1, 0.05));
    track_ = make<Layer>();
    track_->setOpaque(false);
    track_->setBackgroundColor(Color::white(1, 0.3));
    track_->setFrame({0, 0, w, 0});
    thumb_ = make<Layer>();
    thumb_->setOpaque(false);
    thumb_->setBackgroundColor(Color::white(1, 0.75));
    thumb_->setCornerRadius(2);
    thumb_->setFrame({-1, 0, w + 2, w + 2});
    for (const auto& l : {track_, thumb_}) {
        l->setAction("bounds", nullptr);
        l->setAction("position", nullptr);
        layer().addSublayer(l);
    }
    setValue(value_);
    Transaction::commit();
}

void MXGainIndicator::setValue(float value) {
    setIfChanged(value_, value, "value");
    if (!track_) return;
    float h = static_cast<float>(layer().bounds().size.height) - 4;
    float u = 1 - value;
    Rect t = track_->frame();
    track_->setFrame({t.minX(), std::floor(std::min(u, 0.5f) * h), t.size.width, std::floor(std::abs(u - 0.5f) * h)});
    thumb_->setPosition({thumb_->position().x, std::floor(u * h)});
}

}  // namespace mixlo
