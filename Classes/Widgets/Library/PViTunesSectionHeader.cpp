// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Library/PViTunesSectionHeader.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PViTunesSectionHeader, View) { builder.mainThreadOnly(); }

PViTunesSectionHeader::PViTunesSectionHeader() : titleLabel_(make<Label>()) {
    titleLabel_->setFont(Font::systemFont(12));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setOpaque(false);
    addSubview(titleLabel_);
}

void PViTunesSectionHeader::setStyles(const Dictionary& styles) {
    if (auto c = styles.get("backgroundColor").objectAs<Color>()) setBackgroundColor(c);
    if (auto c = styles.get("titleLabel.textColor").objectAs<Color>()) titleLabel_->setTextColor(c);
}

void PViTunesSectionHeader::layoutSubviews() { titleLabel_->setFrame(bounds()); }

}  // namespace mixlo
