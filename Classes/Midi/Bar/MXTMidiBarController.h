// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

class ViewController;

// Decides whether the landscape deck screen shows a controller bar: the
// first active device with a built-in mapping file gets the bar its USB id
// names (classes found by name, none while no bar class is part of the
// build), and the mixer's crossfader curve is kept while a controller with a
// USB id is in charge and given back when none is. Made once by the
// application's object factory. Main thread only.
class MXTMidiBarController : public Object {
    MIXLO_OBJECT(MXTMidiBarController)
public:
    MXTMidiBarController();
    ~MXTMidiBarController() override;

    // The bar class named for a USB id (vendor << 16 | product); none when the table has none.
    static std::optional<std::string> barClassNameForUSBID(std::uint64_t usbId);
    // The USB id that picks a device's bar: the port's own; else, for a port
    // that reports none (JACK reports none for any), the one id its built-in
    // file lists, when it lists exactly one; else 0.
    static std::uint64_t barUSBID(const QOMidiDevice& device);
    // The first device, in the list's order, that is active with a built-in file.
    static Ref<QOMidiDevice> chooseActiveDevice(const std::vector<Ref<QOMidiDevice>>& devices);

    // Chooses the active device among the controller manager's devices; on
    // every device notification (a device added, removed or given another file).
    void midiDeviceConfigurationChanged();
    QOMidiDevice* activeDevice() const { return m_activeDevice.get(); }
    void setActiveDevice(const Ref<QOMidiDevice>& device);

    // The bar made for the active device, if any.
    ViewController* bar() const { return bar_.get(); }
    // Hands the bar to the landscape screen again: a controller found at
    // launch, before the deck screens exist, gets its bar once they do.
    void installBarInLandscapeScreen() { installBar(bar_.get()); }

    void saveAppConfiguration();
    // Gives the saved curve back; nothing when none was saved since the last time.
    void resetAppConfiguration();

private:
    void installBar(ViewController* bar);

    std::int32_t m_originalCrossfadeStyle = 0;
    bool savedCrossfadeStyle_ = false;
    Ref<QOMidiDevice> m_activeDevice;
    Ref<ViewController> bar_;
    std::vector<Ref<NotificationObserver>> observers_;
};

}  // namespace mixlo
