// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/entry/SearchBar.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(SearchBar, View) {
    builder.mainThreadOnly()
        .property("text", &SearchBar::text, &SearchBar::setText)
        .property("placeholder", &SearchBar::placeholder, &SearchBar::setPlaceholder)
        .property("showsCancelButton", &SearchBar::showsCancelButton);
}

namespace {

constexpr double kFieldHeight = 28;
constexpr double kMagnifierWidth = 22;  // before the text, the magnifier in it

// A rounded field with a magnifier where its text would start.
class SearchField final : public TextField {
public:
    Rect textRect() const override {
        Rect r = TextField::textRect();
        return {r.minX() + kMagnifierWidth - 4, r.minY(), std::max(0.0, r.size.width - kMagnifierWidth + 4),
                r.size.height};
    }
    void draw(cairo_t* cr, const Rect& rect) override {
        TextField::draw(cr, rect);
        const double cx = 13, cy = bounds().midY() - 1.5, radius = 4.5;
        cairo_set_source_rgb(cr, 0.56, 0.56, 0.58);
        cairo_set_line_width(cr, 1.5);
        cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
        cairo_stroke(cr);
        const double d = radius / std::sqrt(2.0);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, cx + d, cy + d);
        cairo_line_to(cr, cx + d + 4, cy + d + 4);
        cairo_stroke(cr);
    }
};

}  // namespace

SearchBar::SearchBar() : field_(make<SearchField>()), cancel_(make<Button>()) {
    View::setFrame({0, 0, 320, kHeight});
    setBackgroundColor(Color::rgba(0.79, 0.79, 0.81));
    setClipsToBounds(true);  // Cancel waits beyond the right edge
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setFont(Font::systemFont(14));
    field_->setPlaceholder("Search");
    cancel_->setTitle("Cancel", ControlStateNormal);
    cancel_->setTitleColor(defaultControlTint(), ControlStateNormal);
    cancel_->setTitleFont(Font::systemFont(15));
    addSubview(field_);
    addSubview(cancel_);

    WeakRef<SearchBar> weak(this);
    field_->addTarget(
        nullptr,
        [weak](Control&) {
            Ref<SearchBar> bar = weak.lock();
            if (!bar) return;
            if (bar->cancelWhileEditing_) bar->showCancel(true);
            if (bar->delegate_) bar->delegate_->searchBarTextDidBeginEditing(*bar);
        },
        ControlEventEditingDidBegin);
    field_->addTarget(
        nullptr,
        [weak](Control&) {
            if (Ref<SearchBar> bar = weak.lock()) bar->showCancel(false);
        },
        ControlEventEditingDidEnd);
    field_->addTarget(
        nullptr,
        [weak](Control&) {
            Ref<SearchBar> bar = weak.lock();
            if (bar && bar->delegate_) bar->delegate_->searchBarTextDidChange(*bar, bar->text());
        },
        ControlEventEditingChanged);
    cancel_->addTarget(
        nullptr,
        [weak](Control&) {
            Ref<SearchBar> bar = weak.lock();
            if (!bar) return;
            bar->field_->resignFirstResponder();
            if (bar->delegate_) bar->delegate_->searchBarCancelButtonClicked(*bar);
        },
        ControlEventTouchUpInside);
    layoutSubviews();
}

SearchBar::SearchBar(const Rect& frame) : SearchBar() { setFrame(frame); }

void SearchBar::setFrame(const Rect& frame) { View::setFrame({frame.origin, {frame.size.width, kHeight}}); }

void SearchBar::layoutSubviews() {
    const double width = bounds().size.width;
    const double cancelWidth = std::ceil(Text::measure("Cancel", *Font::systemFont(15)).logical.size.width) + 8;
    const double cancelX = showsCancel_ ? width - kMargin - cancelWidth : width;
    cancel_->setFrame({cancelX, 0, cancelWidth, kHeight});
    const double right = showsCancel_ ? cancelX - kMargin : width - kMargin;
    field_->setFrame({kMargin, (kHeight - kFieldHeight) / 2, std::max(0.0, right - kMargin), kFieldHeight});
}

void SearchBar::setShowsCancelWhileEditing(bool shows) {
    cancelWhileEditing_ = shows;
    if (!shows && showsCancel_) {
        showsCancel_ = false;
        layoutSubviews();
    } else if (shows && field_->isFirstResponder()) {
        showCancel(true);
    }
}

void SearchBar::showCancel(bool shown) {
    if (shown == showsCancel_) return;
    showsCancel_ = shown;
    View::animate(kSlideDuration, 0, ViewAnimationBeginFromCurrentState, [&] { layoutSubviews(); });
}

}  // namespace mixlo
