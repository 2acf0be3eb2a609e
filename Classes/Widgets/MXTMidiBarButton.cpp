// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTMidiBarButton.h"

#include <cmath>

#include "Classes/App/Support/QOExtensions.h"
#include "platform/ui/Transaction.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTMidiBarButton, MXTButton) {
    builder.mainThreadOnly().property(
        "locked", [](MXTMidiBarButton& b) { return Value(b.isLocked()); },
        [](MXTMidiBarButton& b, const Value& v) { b.setLocked(v.boolValue()); });
}

void MXTMidiBarButton::awakeFromNib() {
    if (!disclosureImageView_) {
        disclosureImageView_ = make<ImageView>(platformImageNamed("midibar-disclosure.png"));
        addSubview(disclosureImageView_);
    }
    MXTButton::awakeFromNib();
}

void MXTMidiBarButton::layoutSubviews() {
    MXTButton::layoutSubviews();
    if (!disclosureImageView_) return;
    Transaction::begin();
    Transaction::setDisableActions(true);
    disclosureImageView_->sizeToFit();
    const Size size = disclosureImageView_->frame().size;
    const Rect b = bounds();
    disclosureImageView_->setFrame(
        Rect{{b.midX() - size.width / 2, b.maxY() - size.height - kDisclosureBottomMargin}, size}.integral());
    Transaction::commit();
}

void MXTMidiBarButton::setLocked(bool locked) {
    locked_ = locked;
    Ref<Image> lock = locked ? platformImageNamed("midibar-lock.png") : nullptr;
    setImage(lock);
    titleInsets_ = lock ? EdgeInsets{0, lock->size().width, 0, 0} : EdgeInsets{};
    setNeedsLayout();
    setNeedsDisplay();
}

Rect MXTMidiBarButton::titleRect() const {
    Rect r = MXTButton::titleRect();
    r.origin.x += titleInsets_.left - titleInsets_.right;
    r.origin.y += titleInsets_.top - titleInsets_.bottom;
    return r;
}

}  // namespace mixlo
