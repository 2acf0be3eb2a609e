// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/EffectsScreens/MXTEffectTableViewCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTEffectTableViewCell, TableViewCell) { builder.mainThreadOnly(); }

MXTEffectTableViewCell::MXTEffectTableViewCell() : favouriteButton_(make<Button>()) {
    setBackgroundColor(Color::white(1));
    favouriteButton_->setImage(Image::named("fx-starred-select"), ControlStateNormal);
    favouriteButton_->setImage(Image::named("fx-starred-select-active"), ControlStateSelected);
    favouriteButton_->setAccessibilityLabel("Favourite");
    addSubview(favouriteButton_);
}

void MXTEffectTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    Rect content = contentView().frame();
    content.origin.x += kStarColumn;
    content.size.width -= kStarColumn;
    contentView().setFrame(content);
    const Ref<Image> star = favouriteButton_->imageForState(ControlStateNormal);
    const Size size = star ? star->size() : Size{22, 22};
    favouriteButton_->setFrame({{content.origin.x + kFavouriteButtonLeading, bounds().midY() - size.height / 2}, size});
}

MIXLO_DEFINE_CLASS(MXTEffectsPanelBuiltInSectionHeaderView, View) { builder.mainThreadOnly(); }

MXTEffectsPanelBuiltInSectionHeaderView::MXTEffectsPanelBuiltInSectionHeaderView()
    : View(Rect{0, 0, 320, kHeight}), titleLabel_(make<Label>()), iconView_(make<ImageView>()) {
    setBackgroundColor(Color::hsb(220.0 / 360, 0.1, 0.95));
    setAutoresizingMask(AutoresizingFlexibleWidth);
    iconView_->setFrame({12, 6, 32, 32});
    titleLabel_->setFrame({54, 0, 254, kHeight});
    titleLabel_->setAutoresizingMask(AutoresizingFlexibleWidth);
    titleLabel_->setFont(Font::named("Liberation Sans-Bold", 15));
    titleLabel_->setTextColor(Color::hsb(220.0 / 360, 0.25, 0.3));
    addSubview(iconView_);
    addSubview(titleLabel_);
}

}  // namespace mixlo
