// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/NavigationItem.h"

#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(BarButtonItem, Object) {
    builder.mainThreadOnly()
        .property("title", [](BarButtonItem& b) { return Value(b.title()); })
        .property("enabled", &BarButtonItem::isEnabled, &BarButtonItem::setEnabled);
}

MIXLO_DEFINE_CLASS(NavigationItem, Object) {
    builder.mainThreadOnly().property(
        "title", [](NavigationItem& n) { return Value(n.title()); },
        [](NavigationItem& n, const Value& v) { n.setTitle(v.stringValue()); });
}

Ref<BarButtonItem> BarButtonItem::system(SystemItem item, std::function<void()> action) {
    const bool done = item == SystemItem::Done;
    return make<BarButtonItem>(localizedString(done ? "Done" : "Cancel"), std::move(action),
                               done ? Style::Done : Style::Plain);
}

void BarButtonItem::setTitle(std::string title) {
    setAndNotify(title_, std::move(title), "title");
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    setAndNotify(enabled_, enabled, "enabled");
    changed();
}

void BarButtonItem::changed() const {
    if (Ref<NavigationItem> item = shownBy_.lock()) item->changed();
}

void NavigationItem::setTitle(std::string title) {
    setAndNotify(title_, std::move(title), "title");
    changed();
}

void NavigationItem::setTitleView(Ref<View> view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(Ref<BarButtonItem> item) {
    left_ = std::move(item);
    if (left_) left_->shownBy_ = WeakRef<NavigationItem>(this);
    changed();
}

void NavigationItem::setRightBarButtonItem(Ref<BarButtonItem> item) {
    right_ = std::move(item);
    if (right_) right_->shownBy_ = WeakRef<NavigationItem>(this);
    changed();
}

void NavigationItem::setLeftItemViews(std::vector<Ref<View>> views) {
    leftViews_ = std::move(views);
    changed();
}

void NavigationItem::setRightItemViews(std::vector<Ref<View>> views) {
    rightViews_ = std::move(views);
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement) {
    supplementBack_ = supplement;
    changed();
}

}  // namespace mixlo
