// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaScreenInsets.h"

#include "Classes/Keys/DeviceClasses.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

PVMediaInsetSituation screenInsetSituation(const PVMediaLibraryController& library, int interfaceOrientation) {
    PVMediaInsetSituation situation;
    situation.tablet = !screenIsPhone();
    situation.landscape = interfaceOrientation == kOrientationLandscapeLeft ||
                          interfaceOrientation == kOrientationLandscapeRight;
    situation.phone6PlusClass = deviceIsiPhone6Plus(DeviceProfile::current());
    situation.displayMode = static_cast<int>(library.displayMode());
    return situation;
}

}  // namespace mixlo
