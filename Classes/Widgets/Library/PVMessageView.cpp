// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Library/PVMessageView.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMessageView, View) { builder.mainThreadOnly(); }

PVMessageView::PVMessageView() : messageLabel_(make<Label>()) {
    setBackgroundColor(Color::white(1));
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    messageLabel_->setFont(Font::boldSystemFont(18));
    messageLabel_->setTextColor(Color::white(1.0 / 3));
    messageLabel_->setBackgroundColor(Color::clear());
    messageLabel_->setOpaque(false);
    addSubview(messageLabel_);
}

void PVMessageView::layoutSubviews() {
    const Size size = bounds().size;
    messageLabel_->setFrame({std::floor((size.width - 280) / 2), std::floor((size.height - 123) / 2), 280, 123});
}

void PVMessageView::touchesEnded(const Touches&, const TouchEvent&) {
    if (tapToDismiss_ && delegate_) delegate_->messageViewWasDismissed(*this);
}

}  // namespace mixlo
