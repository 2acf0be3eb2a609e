// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/QOTAppDelegate.h"

#include <atomic>

#include "Classes/Keys/AppNotifications.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Application.h"

namespace mixlo {

namespace {
std::atomic<QOTAppDelegate*> currentDelegate{nullptr};
}

MIXLO_DEFINE_CLASS(QOTAppDelegate, Object) {
    builder.property("appDidFinishLaunching", &QOTAppDelegate::appDidFinishLaunching);
}

QOTAppDelegate::QOTAppDelegate() : popovers_(make<AppPopoverPresenter>()) {
    currentDelegate = this;
    AppDelegateState::setCurrent(this);
    AppPopoverPresenter::setCurrent(popovers_.get());
}

QOTAppDelegate::~QOTAppDelegate() {
    QOTAppDelegate* self = this;
    currentDelegate.compare_exchange_strong(self, nullptr);
    if (AppDelegateState::current() == this) AppDelegateState::setCurrent(nullptr);
}

QOTAppDelegate* QOTAppDelegate::sharedAppDelegate() { return currentDelegate; }

void QOTAppDelegate::applicationDidBecomeActive() {
    NotificationCenter::defaultCenter().post(kQOTApplicationDidBecomeActive);
}

void QOTAppDelegate::applicationWillResignActive() {
    NotificationCenter::defaultCenter().post(kQOTApplicationWillResignActive);
}

void QOTAppDelegate::applicationDidEnterBackground() {}

void QOTAppDelegate::becomeActive() {
    Application::shared().setApplicationState(ApplicationState::Active);
    applicationDidBecomeActive();
    NotificationCenter::defaultCenter().post(kApplicationDidBecomeActiveNotification);
}

void QOTAppDelegate::resignActiveAndEnterBackground() {
    auto& center = NotificationCenter::defaultCenter();
    applicationWillResignActive();
    center.post(kApplicationWillResignActiveNotification);
    Application::shared().setApplicationState(ApplicationState::Inactive);
    Application::shared().setApplicationState(ApplicationState::Background);
    applicationDidEnterBackground();
    center.post(kApplicationDidEnterBackgroundNotification);
    UserDefaults::standard().synchronize();
}

void QOTAppDelegate::terminate() {
    resignActiveAndEnterBackground();
    NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification);
}

void QOTAppDelegate::setAppDidFinishLaunching(bool finished) {
    const bool becameYes = finished && !appDidFinishLaunching_;
    setAndNotify(appDidFinishLaunching_, finished, "appDidFinishLaunching");
    if (becameYes) NotificationCenter::defaultCenter().post(kApplicationDidFinishLaunchingNotification);
}

void QOTAppDelegate::presentPopover(const PopoverContentBlock& content, const Rect& fromRect, View* inView,
                                    unsigned permittedArrowDirections) {
    popovers_->presentPopover(content, fromRect, inView, permittedArrowDirections);
}

void QOTAppDelegate::presentPopover(const PopoverContentBlock& content, const Rect& fromRect, View* inView,
                                    unsigned permittedArrowDirections, bool customPopover) {
    popovers_->presentPopover(content, fromRect, inView, permittedArrowDirections, customPopover);
}

void QOTAppDelegate::presentPopover(const PopoverContentBlock& content, const Rect& fromRect, View* inView,
                                    unsigned permittedArrowDirections, bool customPopover,
                                    const AppPopoverPresenter::WillPresentBlock& willPresentPopover) {
    popovers_->presentPopover(content, fromRect, inView, permittedArrowDirections, customPopover, willPresentPopover);
}

void QOTAppDelegate::dismissPopoverAnimated(bool animated) { popovers_->dismissPopoverAnimated(animated); }

PopoverController* QOTAppDelegate::currentPopoverController() const { return popovers_->currentPopoverController(); }

}  // namespace mixlo
