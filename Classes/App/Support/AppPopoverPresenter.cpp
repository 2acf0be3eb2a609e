// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/AppPopoverPresenter.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

namespace {
AppPopoverPresenter* currentPresenter = nullptr;

void postPopUpDidChange(bool shown) {
    Dictionary info;
    info.set(kQOTPopUpDidChangeShownKey, Value(shown));
    NotificationCenter::defaultCenter().post(kQOTPopUpDidChange, nullptr, std::move(info));
}
}  // namespace

MIXLO_DEFINE_CLASS(AppPopoverPresenter, Object) {
    builder.mainThreadOnly().property("currentPopoverController", [](AppPopoverPresenter& p) {
        return Value(static_cast<Object*>(p.currentPopoverController()));
    });
}

AppPopoverPresenter::~AppPopoverPresenter() {
    if (currentPresenter == this) currentPresenter = nullptr;
}

AppPopoverPresenter* AppPopoverPresenter::current() { return currentPresenter; }

void AppPopoverPresenter::setCurrent(AppPopoverPresenter* presenter) { currentPresenter = presenter; }

void AppPopoverPresenter::presentPopover(const ContentBlock& content, const Rect& fromRect, View* inView,
                                         unsigned permittedArrowDirections, bool customPopover,
                                         const WillPresentBlock& willPresent) {
    Ref<AppPopoverPresenter> keep(this);
    dismissPopoverAnimated(false);
    Ref<ViewController> controller = content ? content() : nullptr;
    if (!controller) return;
    Ref<ViewController> root = root_.lock();
    if (!customPopover && DeviceProfile::current().iPhone()) {
        if (!root) return;
        controller->setModalPresentationStyle(PresentationStyle::FullScreen);
        safelyPresentModalViewController(*root, controller, true);
        return;
    }
    auto popover = make<PopoverController>(controller);
    // A touch outside goes the way of an explicit dismissal, announcement included.
    popover->setOutsideTouchHandler([weak = WeakRef<AppPopoverPresenter>(this)] {
        if (Ref<AppPopoverPresenter> self = weak.lock()) self->dismissPopoverAnimated(true);
    });
    if (willPresent) willPresent(*popover);
    View* container = customPopover && root ? root->view() : nullptr;
    popover->presentFromRect(fromRect, inView, permittedArrowDirections, true, container);
    if (!popover->isPopoverVisible()) return;
    popover_ = popover;
    postPopUpDidChange(true);
}

void AppPopoverPresenter::dismissPopoverAnimated(bool animated) {
    if (!popover_) return;
    Ref<PopoverController> popover = std::move(popover_);
    popover->dismissPopoverAnimated(animated);
    postPopUpDidChange(false);
}

}  // namespace mixlo
