// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/containers/ExportMenuController.h"

#include "platform/ui/Font.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ExportMenuController, ViewController) {}

void ExportMenuController::addEntry(std::string title, std::function<void()> handler, bool enabled) {
    entries_.push_back({std::move(title), std::move(handler), enabled});
}

void ExportMenuController::loadView() {
    const double height = kRowHeight * static_cast<double>(entries_.size());
    auto menu = make<View>(Rect{0, 0, kWidth, height});
    menu->setBackgroundColor(Color::white(0.97));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const double y = kRowHeight * static_cast<double>(i);
        if (i > 0) {
            auto line = make<View>(Rect{0, y, kWidth, 1});
            line->setBackgroundColor(Color::white(0, 0.2));
            menu->addSubview(line);
        }
        auto button = make<Button>(Rect{0, y, kWidth, kRowHeight});
        button->setTitle(entries_[i].title, ControlStateNormal);
        button->setTitleColor(defaultControlTint(), ControlStateNormal);
        button->setTitleColor(Color::white(0.6), ControlStateDisabled);
        button->setTitleFont(Font::systemFont(17));
        button->setEnabled(entries_[i].enabled);
        button->addTarget(
            nullptr,
            [weak = WeakRef<ExportMenuController>(this), i](Control&) {
                if (Ref<ExportMenuController> self = weak.lock()) self->choose(i);
            },
            ControlEventTouchUpInside);
        menu->addSubview(button);
        buttons_.push_back(button);
    }
    setPreferredContentSize({kWidth, height});
    setView(menu);
}

void ExportMenuController::presentFromView(View& source, bool animated) {
    if (isMenuVisible()) return;
    popover_ = make<PopoverController>(Ref<ViewController>(this));
    // The popover holds the menu and the menu the popover while it shows;
    // going away breaks the circle.
    popover_->setDidDismissHandler([weak = WeakRef<ExportMenuController>(this)] {
        if (Ref<ExportMenuController> self = weak.lock()) self->popover_ = nullptr;
    });
    popover_->presentFromRect(source.bounds(), &source, PopoverArrowUp, animated);
}

void ExportMenuController::dismiss(bool animated) {
    if (popover_) popover_->dismissPopoverAnimated(animated);
}

void ExportMenuController::choose(std::size_t index) {
    if (index >= entries_.size() || !entries_[index].enabled) return;
    std::function<void()> handler = entries_[index].handler;
    dismiss(true);
    if (handler) handler();
}

}  // namespace mixlo
