// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/utsname.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

// The facts about the device that the application adapts to. The program
// runs with a tablet profile unless told to behave as a phone; processor
// facts come from the machine.
struct DeviceProfile {
    enum class Idiom { Tablet, Phone };

    Idiom idiom = Idiom::Tablet;
    double screenLongSide = 1024.0;  // points
    double screenShortSide = 768.0;  // points
    double screenScale = 2.0;
    double windowWidth = 1024.0;  // the application's window, points
    double screenWidth = 1024.0;
    int activeProcessorCount = 1;
    bool is64BitBuild = sizeof(void*) == 8;
    // Touches that report pressure: SDL's finger pressure is a constant on
    // most devices and a mouse has none, so no shipped profile claims it.
    bool forceTouch = false;

    static DeviceProfile tablet() {
        DeviceProfile p;
        p.activeProcessorCount = onlineProcessors();
        return p;
    }
    static DeviceProfile phone() {
        DeviceProfile p;
        p.idiom = Idiom::Phone;
        p.screenLongSide = 667.0;
        p.screenShortSide = 375.0;
        p.windowWidth = p.screenWidth = 667.0;
        p.activeProcessorCount = onlineProcessors();
        return p;
    }
    static const DeviceProfile& current();
    static void setCurrent(const DeviceProfile& profile);

    bool iPad() const { return idiom == Idiom::Tablet; }
    bool iPhone() const { return idiom == Idiom::Phone; }
    bool iPadPro() const { return iPad() && screenLongSide > 1024.0; }
    bool iPhone4Inch() const {
        return iPhone() && (screenLongSide == 568.0 || screenLongSide == 667.0 || screenLongSide == 736.0);
    }
    bool isDualCoreOrBetter() const { return activeProcessorCount > 1; }
    bool supportsKeyLock() const { return isDualCoreOrBetter(); }
    bool is64BitCPU() const { return is64BitBuild; }
    bool isRetinaDisplay() const { return screenScale >= 2.0; }
    // The machine's hardware name.
    std::string modelID() const {
        utsname names{};
        return uname(&names) == 0 ? std::string(names.machine) : std::string();
    }
    std::string platformSuffix() const { return iPad() ? "~ipad" : "~iphone"; }
    bool isSplitViewModeEnabled() const { return iPad() && windowWidth < screenWidth; }
    // Sampler pads per deck: six on a tablet, four on a phone.
    int samplerPlayersPerDeck() const { return iPad() ? 6 : 4; }

private:
    static int onlineProcessors() {
        long n = sysconf(_SC_NPROCESSORS_ONLN);
        return n > 0 ? static_cast<int>(n) : 1;
    }
};

// The process's profile, set at start-up and read everywhere.
struct StoredDeviceProfile {
    std::mutex mutex;
    DeviceProfile profile = DeviceProfile::tablet();
};

inline const DeviceProfile& DeviceProfile::current() {
    StoredDeviceProfile& stored = SharedInstance<StoredDeviceProfile>::get();
    std::lock_guard lock(stored.mutex);
    return stored.profile;
}

inline void DeviceProfile::setCurrent(const DeviceProfile& profile) {
    StoredDeviceProfile& stored = SharedInstance<StoredDeviceProfile>::get();
    std::lock_guard lock(stored.mutex);
    stored.profile = profile;
}

}  // namespace mixlo
