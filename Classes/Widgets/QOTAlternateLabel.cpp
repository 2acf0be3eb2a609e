// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/QOTAlternateLabel.h"

namespace mixlo {

// "text" is the normal text, whichever is shown.
MIXLO_DEFINE_CLASS(QOTAlternateLabel, Label) {
    builder.mainThreadOnly()
        .property("text", &QOTAlternateLabel::normalText, &QOTAlternateLabel::setNormalText)
        .property("alternateText", &QOTAlternateLabel::alternateText, &QOTAlternateLabel::setAlternateText)
        .property("alternate", &QOTAlternateLabel::isAlternate, &QOTAlternateLabel::setAlternate);
}

void QOTAlternateLabel::setNormalText(std::string text) {
    normalText_ = std::move(text);
    if (!alternate_) show();
}

void QOTAlternateLabel::setAlternateText(std::string text) {
    alternateText_ = std::move(text);
    if (alternate_) show();
}

void QOTAlternateLabel::setAlternate(bool alternate) {
    if (alternate == alternate_) return;
    alternate_ = alternate;
    show();
}

void QOTAlternateLabel::awakeFromNib() {
    Label::awakeFromNib();
    if (normalText_.empty()) normalText_ = text();
}

}  // namespace mixlo
