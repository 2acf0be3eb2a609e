// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Slider.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(Slider, Control) {
    builder.mainThreadOnly()
        .property("value", &Slider::value, static_cast<void (Slider::*)(double)>(&Slider::setValue))
        .property("minimumValue", &Slider::minimumValue, &Slider::setMinimumValue)
        .property("maximumValue", &Slider::maximumValue, &Slider::setMaximumValue)
        .property("continuous", &Slider::isContinuous, &Slider::setContinuous);
}

namespace {

bool isEmptyImage(const Ref<Image>& image) { return image && (image->size().width <= 0 || image->size().height <= 0); }

// Shows `image`, or the plain look when there is none.
void showPart(ImageView& part, const Ref<Image>& image, const Ref<Color>& plain, double cornerRadius) {
    part.setHidden(isEmptyImage(image));
    part.setImage(image);
    part.setBackgroundColor(image ? Color::clear() : plain);
    part.layer().setCornerRadius(image ? 0 : cornerRadius);
}

}  // namespace

Slider::Slider() : minimumTrack_(make<ImageView>()), maximumTrack_(make<ImageView>()), thumb_(make<ImageView>()) {
    for (const auto& part : {minimumTrack_, maximumTrack_, thumb_}) addSubview(part);
    thumb_->layer().setBorderColor(Color::white(0, 0.25));
    showState();
}

Slider::Slider(const Rect& frame) : Slider() { setFrame(frame); }

void Slider::setValue(double value, bool animated) {
    value = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    if (value == value_) return;
    setAndNotify(value_, value, "value");  // bindings follow the finger too
    if (!tracking_) sentValue_ = value_;
    View::animate(animated ? kAnimationDuration : 0, 0, ViewAnimationBeginFromCurrentState, [this] { placeParts(); });
}

void Slider::setMinimumValue(double minimum) {
    minimum_ = minimum;
    maximum_ = std::max(maximum_, minimum_);
    value_ = std::clamp(value_, minimum_, maximum_);
    placeParts();
}

void Slider::setMaximumValue(double maximum) {
    maximum_ = maximum;
    minimum_ = std::min(minimum_, maximum_);
    value_ = std::clamp(value_, minimum_, maximum_);
    placeParts();
}

void Slider::setThumbImage(Ref<Image> image, unsigned state) {
    thumbImages_[state] = std::move(image);
    showState();
}

void Slider::setMinimumTrackImage(Ref<Image> image, unsigned state) {
    minimumTrackImages_[state] = std::move(image);
    showState();
}

void Slider::setMaximumTrackImage(Ref<Image> image, unsigned state) {
    maximumTrackImages_[state] = std::move(image);
    showState();
}

void Slider::setValuesForState(unsigned state, const Dictionary& values) {
    if (const Value* v = values.find("thumbImage")) setThumbImage(v->objectAs<Image>(), state);
    if (const Value* v = values.find("minimumTrackImage")) setMinimumTrackImage(v->objectAs<Image>(), state);
    if (const Value* v = values.find("maximumTrackImage")) setMaximumTrackImage(v->objectAs<Image>(), state);
}

void Slider::stateDidChange() { showState(); }

Size Slider::thumbSize() const {
    Ref<Image> image = thumbImageForState(state());
    return image ? image->size() : Size{kThumbSize, kThumbSize};
}

Rect Slider::trackRect() const {
    unsigned s = state();
    double height = kTrackHeight;
    for (const Ref<Image>& image : {minimumTrackImageForState(s), maximumTrackImageForState(s)}) {
        if (image && !isEmptyImage(image)) height = image->size().height;
    }
    Rect b = bounds();
    return {b.minX(), b.midY() - height / 2, b.size.width, height};
}

Rect Slider::thumbRect() const {
    Rect track = trackRect();
    Size size = thumbSize();
    double range = maximum_ - minimum_;
    double fraction = range > 0 ? (value_ - minimum_) / range : 0;
    double centre = track.minX() + size.width / 2 + fraction * (track.size.width - size.width);
    return {centre - size.width / 2, track.midY() - size.height / 2, size.width, size.height};
}

void Slider::placeParts() {
    Rect track = trackRect(), thumb = thumbRect();
    double split = thumb.midX();
    minimumTrack_->setFrame({track.minX(), track.minY(), std::max(0.0, split - track.minX()), track.size.height});
    maximumTrack_->setFrame({split, track.minY(), std::max(0.0, track.maxX() - split), track.size.height});
    thumb_->setFrame(thumb);
}

void Slider::showState() {
    unsigned s = state();
    showPart(*minimumTrack_, minimumTrackImageForState(s), defaultControlTint(), kTrackHeight / 2);
    showPart(*maximumTrack_, maximumTrackImageForState(s), Color::white(0.71), kTrackHeight / 2);
    Ref<Image> thumb = thumbImageForState(s);
    showPart(*thumb_, thumb, Color::white(1), kThumbSize / 2);
    thumb_->layer().setBorderWidth(thumb ? 0 : 0.5);
    thumb_->setAlpha(isEnabled() ? 1 : 0.5);
    placeParts();
}

void Slider::layoutSubviews() { placeParts(); }

Size Slider::sizeThatFits(Size size) const {
    return {size.width, std::max(thumbSize().height, trackRect().size.height)};
}

void Slider::follow(const Touch& touch) {
    Rect track = trackRect();
    double width = thumbSize().width, travel = track.size.width - width;
    if (travel <= 0) return;
    double centre = touch.locationInView(this).x - grabOffset_;
    double fraction = std::clamp((centre - track.minX() - width / 2) / travel, 0.0, 1.0);
    setValue(minimum_ + fraction * (maximum_ - minimum_));
}

void Slider::sendValueChangedIfMoved() {
    if (value_ == sentValue_) return;
    sentValue_ = value_;
    sendActionsForControlEvents(ControlEventValueChanged);
}

void Slider::touchesBegan(const Touches& touches, const TouchEvent&) {
    if (!isEnabled() || touches.empty()) return;
    Point p = touches.front()->locationInView(this);
    Rect thumb = thumbRect();
    if (!thumb.insetBy(-kThumbSlop, -kThumbSlop).contains(p)) return;
    Ref<Control> keep(this);
    grabOffset_ = p.x - thumb.midX();
    sentValue_ = value_;
    tracking_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
}

void Slider::touchesMoved(const Touches& touches, const TouchEvent&) {
    if (!tracking_ || touches.empty()) return;
    Ref<Control> keep(this);
    follow(*touches.front());
    if (continuous_) sendValueChangedIfMoved();
}

void Slider::touchesEnded(const Touches& touches, const TouchEvent&) {
    if (!tracking_ || touches.empty()) return;
    Ref<Control> keep(this);
    follow(*touches.front());
    tracking_ = false;
    setHighlighted(false);
    sendValueChangedIfMoved();
    bool inside = pointInside(touches.front()->locationInView(this));
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Slider::touchesCancelled(const Touches&, const TouchEvent&) {
    if (!tracking_) return;
    Ref<Control> keep(this);
    tracking_ = false;
    setHighlighted(false);
    sendValueChangedIfMoved();
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace mixlo
