// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

class QOMidiDevice;
class ViewController;

// What a controller bar class is besides a view controller: made for one
// device. False when there is no bar for it (a screen too small).
class MidiDeviceBar {
public:
    virtual ~MidiDeviceBar() = default;
    virtual bool initForDevice(QOMidiDevice& device) = 0;
};

// What shows a controller bar: the landscape deck screen, which hides its
// normal bottom area while a bar is installed. Null removes the bar.
class MidiBarHost {
public:
    virtual ~MidiBarHost() = default;
    virtual void setBottomBarViewController(ViewController* bar) = 0;
};

}  // namespace mixlo
