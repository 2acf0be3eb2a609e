// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/containers/TabBar.h"

#include <algorithm>

#include "platform/ui/Color.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TabBar, View) {
    builder.mainThreadOnly()
        .property(
            "items",
            [](TabBar& bar) {
                Array list;
                for (const auto& item : bar.items()) list.push_back(Value(item));
                return Value(std::move(list));
            },
            [](TabBar& bar, const Value& v) {
                std::vector<Ref<TabBarItem>> items;
                for (const Value& item : v.arrayValue())
                    if (auto i = item.objectAs<TabBarItem>()) items.push_back(i);
                bar.setItems(std::move(items));
            })
        .property(
            "selectedItem", [](TabBar& bar) { return Value(bar.selectedItem()); },
            [](TabBar& bar, const Value& v) { bar.setSelectedItem(v.objectAs<TabBarItem>().get()); });
}

namespace {
constexpr double kImageSize = 30;
constexpr double kImageTop = 4;
constexpr double kTitleTop = 35;
constexpr double kTitleHeight = 12;
constexpr double kBadgeHeight = 18;
constexpr double kBadgePadding = 5;
Ref<Color> unselectedColor() { return Color::white(0.57); }
}  // namespace

// One tab: the image, the title and the badge of an item.
class TabBar::Tab : public Control {
public:
    explicit Tab(Ref<TabBarItem> item) : item_(std::move(item)) {
        image_ = make<ImageView>();
        image_->setContentMode(4);  // centred
        title_ = make<Label>();
        title_->setFont(Font::systemFont(10));
        title_->setTextAlignment(TextAlignment::Center);
        badge_ = make<Label>();
        badge_->setFont(Font::systemFont(13));
        badge_->setTextAlignment(TextAlignment::Center);
        badge_->setTextColor(Color::white(1));
        badge_->setBackgroundColor(Color::rgba(1, 0.231, 0.188));
        badge_->layer().setCornerRadius(kBadgeHeight / 2);
        badge_->setClipsToBounds(true);
        for (const Ref<View>& v : {Ref<View>(image_), Ref<View>(title_), Ref<View>(badge_)}) {
            v->setUserInteractionEnabled(false);
            addSubview(v);
        }
    }

    TabBarItem& item() const { return *item_; }
    ImageView* imageView() const { return image_.get(); }
    Label* titleLabel() const { return title_.get(); }
    Label* badgeLabel() const { return badge_.get(); }

    void show() {
        const bool on = isSelected();
        image_->setImage(on && item_->selectedImage() ? item_->selectedImage() : item_->image());
        title_->setText(item_->title());
        title_->setTextColor(on ? defaultControlTint() : unselectedColor());
        badge_->setText(item_->badgeValue());
        badge_->setHidden(item_->badgeValue().empty());
        setNeedsLayout();
    }

    void stateDidChange() override { show(); }

    void layoutSubviews() override {
        const double width = bounds().size.width;
        image_->setFrame({(width - kImageSize) / 2, kImageTop, kImageSize, kImageSize});
        title_->setFrame({0, kTitleTop, width, kTitleHeight});
        const double badgeWidth = std::max(kBadgeHeight, badge_->textExtents().logical.size.width + 2 * kBadgePadding);
        // Its left edge a little right of the image's centre, over the image's top.
        badge_->setFrame({width / 2 + 6, 2, badgeWidth, kBadgeHeight});
    }

private:
    Ref<TabBarItem> item_;
    Ref<ImageView> image_;
    Ref<Label> title_, badge_;
};

TabBar::TabBar() : TabBar(Rect{0, 0, 320, kHeight}) {}

TabBar::TabBar(const Rect& frame) : View(frame) { setBackgroundColor(Color::white(0.97)); }

TabBar::~TabBar() = default;

void TabBar::setItems(std::vector<Ref<TabBarItem>> items) {
    for (const Ref<Tab>& tab : tabs_) {
        tab->item().setChangeHandler({});
        tab->removeFromSuperview();
    }
    tabs_.clear();
    items_ = std::move(items);
    if (selected_ && std::find(items_.begin(), items_.end(), selected_) == items_.end()) selected_ = nullptr;
    for (const Ref<TabBarItem>& item : items_) {
        auto tab = make<Tab>(item);
        Tab* raw = tab.get();
        item->setChangeHandler([raw] { raw->show(); });
        tab->addTarget(
            nullptr,
            [this, raw](Control&) {
                Ref<TabBarItem> chosen(&raw->item());
                setSelectedItem(chosen.get());
                if (auto handler = selectionHandler_) handler(*chosen);
            },
            ControlEventTouchUpInside);
        addSubview(tab);
        tabs_.push_back(tab);
    }
    refresh();
    setNeedsLayout();
}

void TabBar::setSelectedItem(TabBarItem* item) {
    if (item && std::find(items_.begin(), items_.end(), Ref<TabBarItem>(item)) == items_.end()) return;
    selected_ = item;
    refresh();
}

void TabBar::refresh() {
    for (const Ref<Tab>& tab : tabs_) {
        tab->setSelected(&tab->item() == selected_.get());
        tab->show();
    }
}

Rect TabBar::itemRect(std::size_t index) const {
    const double width = tabs_.empty() ? 0 : bounds().size.width / static_cast<double>(tabs_.size());
    return {width * static_cast<double>(index), 0, width, kHeight};
}

ImageView* TabBar::imageViewAt(std::size_t index) const {
    return index < tabs_.size() ? tabs_[index]->imageView() : nullptr;
}

Label* TabBar::titleLabelAt(std::size_t index) const {
    return index < tabs_.size() ? tabs_[index]->titleLabel() : nullptr;
}

Label* TabBar::badgeLabelAt(std::size_t index) const {
    return index < tabs_.size() ? tabs_[index]->badgeLabel() : nullptr;
}

void TabBar::layoutSubviews() {
    for (std::size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->setFrame(itemRect(i));
}

void TabBar::draw(cairo_t* cr, const Rect& rect) {
    View::draw(cr, rect);
    // A hairline along the top edge.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_rectangle(cr, 0, 0, bounds().size.width, 1 / std::max(1.0, contentScaleFactor()));
    cairo_fill(cr);
}

}  // namespace mixlo
