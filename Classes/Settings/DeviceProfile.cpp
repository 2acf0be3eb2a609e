// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Settings/DeviceProfile.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <mutex>

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
int onlineProcessors() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}
struct StoredProfile {
    std::mutex mutex;
    DeviceProfile profile = DeviceProfile::tablet();
};
std::mutex& profileMutex() { return SharedInstance<StoredProfile>::get().mutex; }
DeviceProfile& storedProfile() { return SharedInstance<StoredProfile>::get().profile; }
}  // namespace

DeviceProfile DeviceProfile::tablet() {
    DeviceProfile p;
    p.activeProcessorCount = onlineProcessors();
    return p;
}

DeviceProfile DeviceProfile::phone() {
    DeviceProfile p;
    p.idiom = Idiom::Phone;
    p.screenLongSide = 667.0;
    p.screenShortSide = 375.0;
    p.windowWidth = p.screenWidth = 667.0;
    p.activeProcessorCount = onlineProcessors();
    return p;
}

const DeviceProfile& DeviceProfile::current() {
    std::lock_guard lock(profileMutex());
    return storedProfile();
}

void DeviceProfile::setCurrent(const DeviceProfile& profile) {
    std::lock_guard lock(profileMutex());
    storedProfile() = profile;
}

bool DeviceProfile::iPhone4Inch() const {
    return iPhone() && (screenLongSide == 568.0 || screenLongSide == 667.0 || screenLongSide == 736.0);
}

std::string DeviceProfile::modelID() const {
    utsname names{};
    return uname(&names) == 0 ? std::string(names.machine) : std::string();
}

std::string DeviceProfile::platformSuffix() const { return iPad() ? "~ipad" : "~iphone"; }

}  // namespace mixlo
