// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppScreenActions.h"

#include "Classes/App/Alerts/AlertPresenter.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/containers/AlertController.h"

namespace mixlo {

namespace {

ViewController* lastPresented(ViewController* from) {
    ViewController* top = nullptr;
    for (ViewController* next = from ? from->presentedViewController() : nullptr; next;
         next = next->presentedViewController())
        top = next;
    return top;
}

}  // namespace

ViewController* AppScreenActions::topPresentedViewController() const {
    if (PopoverController* popover = popovers_.currentPopoverController())
        if (ViewController* top = lastPresented(popover->contentViewController())) return top;
    return lastPresented(popovers_.rootViewController());
}

bool AppScreenActions::dismissPopoverAnimated(bool animated) {
    if (!popovers_.currentPopoverController()) return false;
    popovers_.dismissPopoverAnimated(animated);
    return true;
}

bool AppScreenActions::dismissAlertsAnimated(bool) {
    if (Ref<Alert> alert = AlertPresenter::shared().topAlert()) {
        const int cancel = alert->cancelButtonIndex();
        const int button = cancel >= 0 ? cancel : alert->numberOfButtons() == 1 ? 0 : -1;
        // Without a way back the choice is the user's: the press stops here.
        if (button >= 0) alert->clickButtonAtIndex(button);
        return true;
    }
    auto* alert = dynamic_cast<AlertController*>(topPresentedViewController());
    if (alert) alert->chooseCancelAction();
    return alert != nullptr;
}

bool AppScreenActions::dismissPanelsAnimated(bool animated) {
    ViewController* top = topPresentedViewController();
    if (!top || dynamic_cast<AlertController*>(top)) return false;
    top->dismissViewControllerAnimated(animated);
    return true;
}

void AppScreenActions::toggleSampler() {
    if (toggleSampler_) toggleSampler_();
}

}  // namespace mixlo
