// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/ActionModel/MidiScreenActions.h"

namespace mixlo {

class MXTAppDelegate;

// The screens' side of the actions' requests, answered by the running
// application delegate: "escape" closes its popover, and the sampler panel
// toggles on its main view controller. Installed by the delegate at launch
// and removed with it. Main thread.
class AppScreenActions final : public MidiScreenActions {
public:
    explicit AppScreenActions(MXTAppDelegate& delegate) : delegate_(delegate) {}

    void dismissPopoverAnimated(bool animated) override;
    // Not yet: the alert presenter has no dismissal that answers an alert's
    // owner, and no panel screen exists.
    void dismissAlertsAnimated(bool) override {}
    void dismissPanelsAnimated(bool) override {}
    void toggleSampler() override;

private:
    MXTAppDelegate& delegate_;
};

}  // namespace mixlo
