// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

#include "Classes/Keys/DeviceProfile.h"

namespace mixlo {

// The device classes the library's layouts ask about, by the screen's longer
// side in points (so in either orientation); the tablet larger than 1024 is
// `DeviceProfile::iPadPro`.

// The large phone: its landscape bars keep their full 44-point height.
inline bool deviceIsiPhone6Plus(const DeviceProfile& device) {
    return device.iPhone() && device.screenLongSide == 736.0;
}
inline bool deviceIsiPhone6(const DeviceProfile& device) { return device.iPhone() && device.screenLongSide == 667.0; }

// `device` with a screen of `width` x `height` points, in either orientation.
inline DeviceProfile withScreenSize(DeviceProfile device, double width, double height) {
    device.screenLongSide = std::max(width, height);
    device.screenShortSide = std::min(width, height);
    return device;
}

}  // namespace mixlo
