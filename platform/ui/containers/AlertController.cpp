// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/containers/AlertController.h"

#include <algorithm>

#include "platform/runtime/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(AlertController, ViewController) {
    builder.mainThreadOnly()
        .property("title", &AlertController::title)
        .property("message", &AlertController::message)
        .property("preferredStyle",
                  [](AlertController& a) { return Value(static_cast<std::int32_t>(a.preferredStyle())); });
}

namespace {
constexpr double kCornerRadius = 13;
constexpr double kAlertTextPadding = 20;
constexpr double kSheetTextPadding = 14;
constexpr double kSideMargin = 16;
constexpr double kLineGap = 4;
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetButtonHeight = 57;
constexpr double kSheetMargin = 8;
constexpr double kFieldHeight = 26;
constexpr double kFieldGap = 6;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

Ref<Color> destructiveColor() { return Color::rgba(1, 0.231, 0.188); }
Ref<Color> panelColor() { return Color::white(0.97); }
}  // namespace

// Covers the window: dimmed behind alerts and bottom sheets, clear behind a
// popover. Touches that miss the panel land on it.
class AlertController::Backdrop : public View {
public:
    explicit Backdrop(AlertController* owner) : owner_(owner) {}
    void layoutSubviews() override {
        if (Ref<AlertController> owner = owner_.lock()) owner->layout();
    }
    void touchesBegan(const Touches& touches, const TouchEvent&) override {
        if (touches.empty() || touches[0]->view() != this) return;
        if (Ref<AlertController> owner = owner_.lock()) owner->touchedOutside();
    }
    void touchesMoved(const Touches&, const TouchEvent&) override {}
    void touchesEnded(const Touches&, const TouchEvent&) override {}
    void touchesCancelled(const Touches&, const TouchEvent&) override {}

private:
    WeakRef<AlertController> owner_;
};

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : title_(std::move(title)), message_(std::move(message)), style_(style) {
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
}

void AlertController::addAction(Ref<AlertAction> action) {
    if (!action) return;
    if (action->style() == AlertActionStyle::Cancel && cancelIndex() != kNone) return;  // one cancel action
    actions_.push_back(std::move(action));
}

void AlertController::addProgressView() {
    if (style_ != AlertControllerStyle::Alert || isViewLoaded()) {
        log("Warning: a progress bar goes only into an alert, before it shows");
        return;
    }
    if (!progressView_) progressView_ = make<ProgressView>();
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure) {
    if (style_ != AlertControllerStyle::Alert || isViewLoaded()) {
        log("Warning: text fields go only into an alert, before it shows");
        return;
    }
    auto field = make<TextField>(Rect{0, 0, kAlertWidth - 2 * kSideMargin, kFieldHeight});
    field->setBorderStyle(TextBorderStyle::Line);
    field->setFont(Font::systemFont(13));
    field->setBackgroundColor(Color::white(1));
    if (configure) configure(*field);
    textFields_.push_back(field);
}

void AlertController::viewDidAppear(bool) {
    if (!textFields_.empty()) textFields_.front()->becomeFirstResponder();
}

void AlertController::setSourceRect(const Rect& rect, View* view) {
    sourceRect_ = rect;
    sourceView_ = view;
    if (isViewLoaded()) this->view()->setNeedsLayout();
}

std::size_t AlertController::cancelIndex() const {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i]->style() == AlertActionStyle::Cancel) return i;
    return kNone;
}

bool AlertController::showsAsPopover() const {
    return style_ == AlertControllerStyle::ActionSheet &&
           traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular && sourceView_.lock();
}

void AlertController::loadView() {
    auto backdrop = make<Backdrop>(this);
    backdrop->setFrame({0, 0, 320, 480});
    backdrop->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    panel_ = make<View>();
    group_ = make<View>();
    cancelGroup_ = make<View>();
    for (View* g : {group_.get(), cancelGroup_.get()}) {
        g->setBackgroundColor(panelColor());
        g->layer().setCornerRadius(kCornerRadius);
        g->setClipsToBounds(true);
        panel_->addSubview(Ref<View>(g));
    }
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const AlertAction& action = *actions_[i];
        auto button = make<Button>();
        button->setTitle(action.title(), ControlStateNormal);
        button->setTitleColor(
            action.style() == AlertActionStyle::Destructive ? destructiveColor() : defaultControlTint(),
            ControlStateNormal);
        button->setTitleFont(action.style() == AlertActionStyle::Cancel ? Font::boldSystemFont(17)
                                                                        : Font::systemFont(17));
        button->addTarget(
            nullptr,
            [weak = WeakRef<AlertController>(this), i](Control&) {
                if (Ref<AlertController> self = weak.lock()) self->choose(i);
            },
            ControlEventTouchUpInside);
        buttons_.push_back(button);
    }
    backdrop->addSubview(panel_);
    setView(backdrop);
}

void AlertController::traitCollectionDidChange(const TraitCollection&) {
    if (isViewLoaded()) view()->setNeedsLayout();
}

double AlertController::layoutText(double y, double width) {
    for (const Ref<View>& label : textLabels_) label->removeFromSuperview();
    textLabels_.clear();
    if (title_.empty() && message_.empty()) return y;
    const bool alert = style_ == AlertControllerStyle::Alert;
    const double padding = alert ? kAlertTextPadding : kSheetTextPadding;
    const Ref<Color> colour = alert ? Color::white(0) : Color::white(0.56);
    y += padding;
    // One label per text, wrapped by word (inside a word only when it alone is too wide).
    auto addLines = [&](const std::string& text, const Ref<Font>& font) {
        if (text.empty()) return;
        const double labelWidth = width - 2 * kSideMargin;
        auto label = make<Label>(Rect{kSideMargin, y, labelWidth, 0});
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreakMode::WordWrap);
        label->setText(text);
        label->setFont(font);
        label->setTextColor(colour);
        label->setTextAlignment(TextAlignment::Center);
        const double height = label->sizeThatFits({labelWidth, 0}).height;
        label->setFrame({kSideMargin, y, labelWidth, height});
        group_->addSubview(label);
        textLabels_.push_back(label);
        y += height + kLineGap;
    };
    addLines(title_, alert ? Font::boldSystemFont(17) : Font::boldSystemFont(13));
    addLines(message_, Font::systemFont(13));
    return y - kLineGap + padding;
}

void AlertController::layout() {
    const Rect b = view()->bounds();
    const bool alert = style_ == AlertControllerStyle::Alert;
    const bool popover = showsAsPopover();
    view()->setBackgroundColor(popover ? Color::clear() : Color::rgba(0, 0, 0, kDimAlpha));
    const double width = alert     ? (progressView_ ? kProgressAlertWidth : kAlertWidth)
                         : popover ? kPopoverWidth
                                   : std::max(0.0, b.size.width - 2 * kSheetMargin);
    const double buttonHeight = alert ? kAlertButtonHeight : kSheetButtonHeight;
    const double hairline = 1 / std::max(1.0, view()->contentScaleFactor());
    for (const Ref<View>& s : separators_) s->removeFromSuperview();
    separators_.clear();
    auto separator = [&](View& in, const Rect& r) {
        auto line = make<View>(r);
        line->setBackgroundColor(Color::white(0, 0.2));
        in.addSubview(line);
        separators_.push_back(line);
    };

    double y = layoutText(0, width);
    if (!textFields_.empty()) {
        y += textLabels_.empty() ? kAlertTextPadding : 0;
        for (const Ref<TextField>& field : textFields_) {
            field->setFrame({kSideMargin, y, width - 2 * kSideMargin, kFieldHeight});
            group_->addSubview(field);
            y += kFieldHeight + kFieldGap;
        }
        y += kAlertTextPadding - kFieldGap;
    }
    if (progressView_) {
        progressView_->setFrame({kSideMargin, y, width - 2 * kSideMargin, ProgressView::kBarHeight});
        group_->addSubview(progressView_);
        y += ProgressView::kBarHeight + kAlertTextPadding;
    }
    const std::size_t cancel = cancelIndex();
    // Alerts with two actions put them side by side, the cancel action left.
    if (alert && buttons_.size() == 2) {
        const std::size_t left = cancel == 1 ? 1 : 0, right = 1 - left;
        separator(*group_, {0, y, width, hairline});
        buttons_[left]->setFrame({0, y, width / 2, buttonHeight});
        buttons_[right]->setFrame({width / 2, y, width / 2, buttonHeight});
        separator(*group_, {width / 2, y, hairline, buttonHeight});
        for (const Ref<Button>& button : buttons_) group_->addSubview(button);
        y += buttonHeight;
    } else {
        // One above the other; the cancel action last (alerts) or apart (sheets).
        bool first = true;
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (i == cancel) continue;
            if (!first || y > 0) separator(*group_, {0, y, width, hairline});
            first = false;
            buttons_[i]->setFrame({0, y, width, buttonHeight});
            group_->addSubview(buttons_[i]);
            y += buttonHeight;
        }
        if (cancel != kNone && alert) {
            if (y > 0) separator(*group_, {0, y, width, hairline});
            buttons_[cancel]->setFrame({0, y, width, buttonHeight});
            group_->addSubview(buttons_[cancel]);
            y += buttonHeight;
        }
    }
    group_->setFrame({0, 0, width, y});
    const bool apart = !alert && !popover && cancel != kNone;
    cancelGroup_->setHidden(!apart);
    if (cancel != kNone && !alert) {
        buttons_[cancel]->setFrame({0, 0, width, buttonHeight});
        cancelGroup_->addSubview(buttons_[cancel]);
    }
    double height = progressView_ ? std::max(y, kProgressAlertHeight) : y;
    if (apart) {
        cancelGroup_->setFrame({0, y + kSheetMargin, width, buttonHeight});
        height += kSheetMargin + buttonHeight;
    }

    if (alert) {
        panel_->setFrame({(b.size.width - width) / 2, (b.size.height - height) / 2, width, height});
    } else if (popover) {
        Ref<View> source = sourceView_.lock();
        const Rect anchor = source->convertRect(sourceRect_, view());
        panel_->setFrame(PopoverController::placement({width, height}, anchor, PopoverArrowAny, b, nullptr));
        group_->setFrame({0, 0, width, panel_->bounds().size.height});
    } else {
        panel_->setFrame({kSheetMargin, b.size.height - kSheetMargin - height, width, height});
    }
}

void AlertController::choose(std::size_t index) {
    if (index >= actions_.size()) return;
    Ref<AlertController> keep(this);
    Ref<AlertAction> action = actions_[index];
    if (presentingViewController()) dismissViewControllerAnimated(true);
    action->perform();
}

bool AlertController::chooseCancelAction() {
    const std::size_t cancel = cancelIndex();
    if (cancel == kNone) return false;
    choose(cancel);
    return true;
}

void AlertController::touchedOutside() {
    // Outside an alert nothing happens; outside a sheet is its cancel action.
    if (style_ == AlertControllerStyle::Alert) return;
    if (const std::size_t cancel = cancelIndex(); cancel != kNone) {
        choose(cancel);
    } else if (presentingViewController()) {
        dismissViewControllerAnimated(true);
    }
}

}  // namespace mixlo
