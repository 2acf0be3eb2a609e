// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// What the actions ask of the screens that later parts of the application
// own (alerts, panels, the sampler panel). The screen side installs one; with
// none installed (headless, before the screens exist) the requests do nothing.
// Each dismissal answers whether it closed something.
class MidiScreenActions {
public:
    virtual ~MidiScreenActions() = default;
    virtual bool dismissPopoverAnimated(bool animated) = 0;
    virtual bool dismissAlertsAnimated(bool animated) = 0;
    virtual bool dismissPanelsAnimated(bool animated) = 0;
    virtual void toggleSampler() = 0;

    static MidiScreenActions* current();
    static void setCurrent(MidiScreenActions* actions);  // not retained; nullptr removes
};

}  // namespace mixlo
