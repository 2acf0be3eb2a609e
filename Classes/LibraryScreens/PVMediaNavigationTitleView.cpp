// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaNavigationTitleView.h"

#include <algorithm>
#include <cmath>

#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaNavigationTitleView, View) { builder.mainThreadOnly(); }

PVMediaNavigationTitleView::PVMediaNavigationTitleView()
    : titleLabel_(make<Label>(Rect{})), infoLabel_(make<Label>(Rect{})) {
    // It spans the navigation bar, behind its buttons.
    setAutoresizingMask(AutoresizingFlexibleWidth);
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    infoLabel_->setFont(theme ? theme->defaultFontWithSize(11) : Font::systemFont(11));
    for (Label* label : {titleLabel_.get(), infoLabel_.get()}) {
        label->setTextAlignment(TextAlignment::Center);
        label->setLineBreakMode(LineBreakMode::TruncateTail);
        label->setBackgroundColor(Color::clear());
        label->setOpaque(false);
    }
    addSubview(titleLabel_);
}

void PVMediaNavigationTitleView::setTitle(std::string title) {
    setAndNotify(title_, std::move(title), "title");
    titleLabel_->setText(title_);
    layoutSubviews();
}

void PVMediaNavigationTitleView::setInfo(std::optional<std::string> info) {
    setAndNotify(info_, std::move(info), "info");
    infoLabel_->setText(info_.value_or(std::string()));
    layoutSubviews();
}

void PVMediaNavigationTitleView::setStyles(const Dictionary& styles) {
    if (auto color = styles.get("titleLabel.textColor").objectAs<Color>()) titleLabel_->setTextColor(color);
    if (auto color = styles.get("infoLabel.textColor").objectAs<Color>()) infoLabel_->setTextColor(color);
}

Size PVMediaNavigationTitleView::sizeThatFits(Size size) const {
    return {std::max(titleLabel_->sizeThatFits(size).width, infoLabel_->sizeThatFits(size).width), size.height};
}

bool PVMediaNavigationTitleView::isPhoneLandscape() const {
    if (!screenIsPhone() || !window()) return false;
    const Size screen = window()->bounds().size;
    return screen.width > screen.height;
}

void PVMediaNavigationTitleView::layoutSubviews() {
    const Rect b = bounds();
    const bool compact = isPhoneLandscape() && info_;
    const double gap = compact ? 8 : 6;
    titleLabel_->setFont(Font::boldSystemFont(compact ? 16 : 17));
    const double titleHeight = titleLabel_->sizeThatFits({b.size.width, b.size.height}).height;
    const Rect centred{0, std::round((b.size.height - titleHeight) / 2), b.size.width, std::ceil(titleHeight)};
    titleLabel_->setFrame(centred);
    if (info_) {
        const double infoHeight = std::ceil(infoLabel_->sizeThatFits({b.size.width, b.size.height}).height);
        infoLabel_->setFrame({0, std::round(b.maxY() - infoHeight - gap), b.size.width, infoHeight});
        if (!infoLabel_->superview()) addSubview(infoLabel_);
        titleLabel_->setFrame(
            {centred.origin.x, centred.origin.y - kInfoRaise, centred.size.width, centred.size.height});
    } else if (infoLabel_->superview()) {
        infoLabel_->removeFromSuperview();
    }
}

}  // namespace mixlo
