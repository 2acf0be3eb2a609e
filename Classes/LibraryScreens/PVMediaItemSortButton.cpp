// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaItemSortButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaItemSortButton, PVMediaThemeableButton) {
    builder.mainThreadOnly().property("active", &PVMediaItemSortButton::isActive, &PVMediaItemSortButton::setActive);
}

namespace {
constexpr double kImageAfterTitle = 3;
}  // namespace

Ref<PVMediaItemSortButton> PVMediaItemSortButton::withTitle(std::string title, std::string styleName) {
    auto button = make<PVMediaItemSortButton>();
    button->setTitle(std::move(title), ControlStateNormal);
    button->setTitleFont(Font::systemFont(17));
    button->setContentEdgeInsets({0, 10, 0, 10});
    button->setThemeStyleName(std::move(styleName));
    button->sizeToFit();
    return button;
}

Rect PVMediaItemSortButton::imageRect() const {
    const Rect image = Button::imageRect();
    if (!currentImage()) return image;
    return {image.minX() + Button::titleRect().size.width + kImageAfterTitle, image.minY(), image.size.width,
            image.size.height};
}

Rect PVMediaItemSortButton::titleRect() const {
    const Rect title = Button::titleRect();
    if (!currentImage()) return title;
    return {Button::imageRect().minX(), title.minY(), title.size.width, title.size.height};
}

}  // namespace mixlo
