// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaTabBar.h"

#include <algorithm>
#include <cmath>

#include "Classes/Themes/PVTTheme.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaTabBarItemButton, Button) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(PVMediaTabBar, TabBar) {
    builder.mainThreadOnly()
        .property("barStyle", &PVMediaTabBar::barStyle, &PVMediaTabBar::setBarStyle)
        .property("borderColor", &PVMediaTabBar::borderColor, &PVMediaTabBar::setBorderColor);
}

namespace {
constexpr double kTitleBottom = 2;
constexpr double kLayoutDuration = 0.2;
double titleSize(bool fullScreen) { return fullScreen ? 12 : 10; }
}  // namespace

Rect PVMediaTabBarItemButton::imageRect() const {
    Ref<Image> image = currentImage();
    if (!image) return {};
    const Size size = image->size();
    const bool tablet = traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
    const double top = tablet && titleFont()->size() > 10 ? 2 : 3;
    return {std::floor((bounds().size.width - size.width) / 2), top, size.width, size.height};
}

Rect PVMediaTabBarItemButton::titleRect() const {
    const std::string title = currentTitle();
    if (title.empty()) return {};
    const Rect logical = Text::measure(title, *titleFont()).logical;
    const double h = logical.size.height;
    return {(bounds().size.width - logical.size.width) / 2, bounds().size.height - h - kTitleBottom, logical.size.width,
            h};
}

PVMediaTabBar::PVMediaTabBar() : PVMediaTabBar(Rect{0, 0, 320, kHeight}) {}

PVMediaTabBar::PVMediaTabBar(const Rect& frame) : TabBar(frame), border_(make<View>(Rect{0, 0, frame.size.width, 1})) {
    setClipsToBounds(true);
    setOpaque(false);
    border_->setBackgroundColor(Color::white(0.8));
    border_->setAutoresizingMask(AutoresizingFlexibleWidth);
    border_->setUserInteractionEnabled(false);
    addSubview(border_);
}

void PVMediaTabBar::setThemeStyleName(std::optional<std::string> name) {
    WeakRef<PVMediaTabBar> weak(this);
    style_.setName(std::move(name), [weak] {
        if (Ref<PVMediaTabBar> self = weak.lock()) self->style_.applyTo(*self);
    });
}

void PVMediaTabBar::setBarStyle(std::int64_t style) {
    barStyle_ = style;
    setBackgroundColor(style == 1 ? Color::white(0.11) : Color::white(0.97));
}

void PVMediaTabBar::setBorderColor(Ref<Color> color) {
    if (color) border_->setBackgroundColor(std::move(color));
}

void PVMediaTabBar::setItems(std::vector<Ref<TabBarItem>> items, bool animated) {
    std::vector<Ref<PVMediaTabBarItemButton>> buttons;
    for (const Ref<TabBarItem>& item : items) {
        auto old = std::find(internalItems_.begin(), internalItems_.end(), item);
        if (old != internalItems_.end()) {
            buttons.push_back(itemButtons_[std::size_t(old - internalItems_.begin())]);
            continue;
        }
        auto button = make<PVMediaTabBarItemButton>(Rect{0, 0, 64, bounds().size.height});
        button->setTitleFont(Font::systemFont(titleSize(fullScreen_)));
        PVMediaTabBarItemButton* raw = button.get();
        button->addTarget(
            nullptr, [this, raw](Control&) { itemButtonSelected(*raw); }, ControlEventTouchDown);
        addSubview(button);
        buttons.push_back(button);
    }
    for (const Ref<PVMediaTabBarItemButton>& button : buttons) {
        button->setHidden(items.size() == 1);
        button->setTintColor(PVTTheme::inactiveTintColor());
    }
    for (const Ref<PVMediaTabBarItemButton>& button : itemButtons_)
        if (std::find(buttons.begin(), buttons.end(), button) == buttons.end()) button->removeFromSuperview();
    internalItems_ = std::move(items);
    itemButtons_ = std::move(buttons);
    updateItemButtonsAppearance();
    updateItemButtonsSelectionState();
    layoutSubviews(animated);
}

void PVMediaTabBar::setSelectedItem(TabBarItem* item) {
    if (item == selectedItem()) return;
    selected_ = WeakRef<TabBarItem>(item);
    updateItemButtonsSelectionState();
}

void PVMediaTabBar::updateItemButtonsAppearance() {
    for (std::size_t i = 0; i < internalItems_.size(); ++i) {
        const TabBarItem& item = *internalItems_[i];
        PVMediaTabBarItemButton& button = *itemButtons_[i];
        button.setImage(item.image(), ControlStateNormal);
        button.setImage(item.selectedImage(), ControlStateSelected);
        button.setImage(item.selectedImage(), ControlStateSelected | ControlStateHighlighted);
        button.setTitle(item.shortTitle().empty() ? item.title() : item.shortTitle(), ControlStateNormal);
        button.setTitleFont(Font::systemFont(titleSize(fullScreen_)));
        button.setTitleColor(PVTTheme::inactiveTintColor(), ControlStateNormal);
        button.setTitleColor(tintColor(), ControlStateSelected);
        button.setTitleColor(tintColor(), ControlStateSelected | ControlStateHighlighted);
        button.setNeedsLayout();
        button.setNeedsDisplay();
    }
}

void PVMediaTabBar::updateItemButtonsSelectionState() {
    TabBarItem* selected = selectedItem();
    for (std::size_t i = 0; i < internalItems_.size(); ++i) {
        const bool on = internalItems_[i].get() == selected;
        itemButtons_[i]->setSelected(on);
        itemButtons_[i]->setTintColor(on ? tintColor() : PVTTheme::inactiveTintColor());
    }
}

double PVMediaTabBar::tabWidth() const {
    return libraryTabWidth(traitCollection().horizontalSizeClass, bounds().size.width, itemButtons_.size(),
                           isLandscape());
}

bool PVMediaTabBar::isLandscape() const {
    const Window* w = window();
    const int orientation = w ? w->interfaceOrientation() : 1;
    return orientation == 3 || orientation == 4;
}

void PVMediaTabBar::layoutSubviews(bool animated) {
    const double w = tabWidth(), height = bounds().size.height;
    double x = libraryTabRowStart(bounds().size.width, itemButtons_.size(), w);
    auto place = [this, w, height, x]() mutable {
        for (const Ref<PVMediaTabBarItemButton>& button : itemButtons_) {
            button->setFrame(Rect{x, button->frame().origin.y, w, height}.integral());
            x += w;
        }
    };
    if (animated)
        View::animate(kLayoutDuration, place);
    else
        place();
}

void PVMediaTabBar::willMoveToWindow(Window* window) {
    if (!window) return;
    WeakRef<PVMediaTabBar> weak(this);
    RunLoop::main().dispatchAsync([weak] {
        if (Ref<PVMediaTabBar> self = weak.lock()) self->updateItemButtonsAppearance();
    });
}

void PVMediaTabBar::itemButtonSelected(PVMediaTabBarItemButton& button) {
    auto found = std::find(itemButtons_.begin(), itemButtons_.end(), Ref<PVMediaTabBarItemButton>(&button));
    if (found == itemButtons_.end()) return;
    Ref<TabBarItem> item = internalItems_[std::size_t(found - itemButtons_.begin())];
    setSelectedItem(item.get());
    if (delegate_) delegate_->tabBarDidSelectItem(*this, *item);
}

}  // namespace mixlo
