// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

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

    static DeviceProfile tablet();
    static DeviceProfile phone();
    static const DeviceProfile& current();
    static void setCurrent(const DeviceProfile& profile);

    bool iPad() const { return idiom == Idiom::Tablet; }
    bool iPhone() const { return idiom == Idiom::Phone; }
    bool iPadPro() const { return iPad() && screenLongSide > 1024.0; }
    bool iPhone4Inch() const;
    bool isDualCoreOrBetter() const { return activeProcessorCount > 1; }
    bool supportsKeyLock() const { return isDualCoreOrBetter(); }
    bool is64BitCPU() const { return is64BitBuild; }
    bool isRetinaDisplay() const { return screenScale >= 2.0; }
    std::string modelID() const;         // the machine's hardware name
    std::string platformSuffix() const;  // "~ipad" or "~iphone"
    bool isSplitViewModeEnabled() const { return iPad() && windowWidth < screenWidth; }
    // Sampler pads per deck: six on a tablet, four on a phone.
    int samplerPlayersPerDeck() const { return iPad() ? 6 : 4; }
};

}  // namespace mixlo
