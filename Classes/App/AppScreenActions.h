// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Midi/ActionModel/MidiScreenActions.h"

namespace mixlo {

class ViewController;

// The screens' side of the actions' requests, answered on the running
// application's popover presenter and the root screen it presents from:
// "escape" closes the top alert, a presented panel or the popover, and the
// sampler panel toggles on the main screen. Installed by the delegate at
// launch and removed with it. Main thread.
class AppScreenActions final : public MidiScreenActions {
public:
    AppScreenActions(AppPopoverPresenter& popovers, std::function<void()> toggleSampler)
        : popovers_(popovers), toggleSampler_(std::move(toggleSampler)) {}

    // The popover, when one shows.
    bool dismissPopoverAnimated(bool animated) override;
    // The newest alert, by its cancel button (its only other button when it
    // has none): the presenter's alerts first, then an alert or action sheet
    // a screen presents. An alert on top that has no way back stays, and
    // still takes the press: nothing behind it closes.
    bool dismissAlertsAnimated(bool animated) override;
    // The panel presented last, over the root screen or the popover's content.
    bool dismissPanelsAnimated(bool animated) override;
    void toggleSampler() override;

private:
    // The controller presented last, from the popover's content first, then
    // from the root screen; null when neither presents anything.
    ViewController* topPresentedViewController() const;

    AppPopoverPresenter& popovers_;
    std::function<void()> toggleSampler_;
};

}  // namespace mixlo
