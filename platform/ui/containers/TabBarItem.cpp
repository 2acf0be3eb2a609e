// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/containers/TabBarItem.h"

#include "platform/ui/ViewController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TabBarItem, Object) {
    builder.mainThreadOnly()
        .property("title", &TabBarItem::title, &TabBarItem::setTitle)
        .property("image", &TabBarItem::image, &TabBarItem::setImage)
        .property("selectedImage", &TabBarItem::selectedImage, &TabBarItem::setSelectedImage)
        .property("badgeValue", &TabBarItem::badgeValue, &TabBarItem::setBadgeValue)
        .property("tag", &TabBarItem::tag, &TabBarItem::setTag);
}

namespace {
constexpr const char* kItemKey = "tabBarItem";
}  // namespace

TabBarItem::TabBarItem(std::string title, Ref<Image> image, Ref<Image> selectedImage)
    : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

void TabBarItem::setTitle(std::string title) {
    setAndNotify(title_, std::move(title), "title");
    changed();
}

void TabBarItem::setShortTitle(std::string title) {
    setAndNotify(shortTitle_, std::move(title), "shortTitle");
    changed();
}

void TabBarItem::setImage(Ref<Image> image) {
    setAndNotify(image_, std::move(image), "image");
    changed();
}

void TabBarItem::setSelectedImage(Ref<Image> image) {
    setAndNotify(selectedImage_, std::move(image), "selectedImage");
    changed();
}

void TabBarItem::setBadgeValue(std::string badge) {
    setAndNotify(badge_, std::move(badge), "badgeValue");
    changed();
}

TabBarItem& tabBarItemOf(ViewController& controller) {
    Ref<TabBarItem> item = controller.associatedValue(kItemKey).objectAs<TabBarItem>();
    if (!item) {
        item = make<TabBarItem>(controller.navigationItem().title(), nullptr);
        controller.setAssociatedValue(Value(item), kItemKey);
    }
    return *item;
}

}  // namespace mixlo
