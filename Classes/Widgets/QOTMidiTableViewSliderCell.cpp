// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/QOTMidiTableViewSliderCell.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTMidiTableViewSliderCell, TableViewCell) { builder.mainThreadOnly(); }

namespace {
int cutTowardZero(double value) {
    if (!std::isfinite(value)) return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(value, lo, hi)));
}
}  // namespace

QOTMidiTableViewSliderCell::QOTMidiTableViewSliderCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
    slider_ = make<Slider>();
    slider_->setTag(1);
    slider_->setOpaque(false);
    slider_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    slider_->addTarget(
        nullptr,
        [weak = WeakRef<QOTMidiTableViewSliderCell>(this)](Control&) {
            if (auto self = weak.lock()) self->sliderChanged();
        },
        ControlEventValueChanged);
    contentView().addSubview(slider_);
    Label& label = textLabel();
    label.setTag(2);
    label.setFont(Font::systemFont(14));
    label.setTextAlignment(TextAlignment::Right);
    label.setTextColor(Color::white(1.0 / 3.0));
    label.setBackgroundColor(Color::clear());
}

void QOTMidiTableViewSliderCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect b = contentView().bounds();
    const Rect track{kInset, 0, std::max(0.0, b.size.width - 2 * kInset - kLabelWidth), b.size.height};
    slider_->setFrame(track);
    textLabel().setFrame({track.maxX(), track.minY(), kLabelWidth, track.size.height});
}

void QOTMidiTableViewSliderCell::setValue(float value) {
    slider_->setValue(value);
    showValue(value);
}

void QOTMidiTableViewSliderCell::sliderChanged() {
    if (onChange_) onChange_(cutTowardZero(slider_->value()));
    showValue(slider_->value());
}

void QOTMidiTableViewSliderCell::showValue(double value) {
    textLabel().setText(std::to_string(cutTowardZero(value)) + valueSuffix_);
}

}  // namespace mixlo
