// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Themes/ThemeImages.h"
#include "Classes/Themes/ThemeKeys.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {

// Counts the lookups of theme images by kind, answering them as the shipped lookup does.
struct LookupCounter {
    int plain = 0, device = 0;
    ThemeImageLookup previous;
    LookupCounter() {
        previous = setThemeImageLookup([this](const std::string& path, bool deviceSpecific) {
            ++(deviceSpecific ? device : plain);
            return deviceSpecific ? deviceSpecificImageNamed(path) : Image::named(path);
        });
    }
    ~LookupCounter() { setThemeImageLookup(previous); }
    void reset() { plain = device = 0; }
};

// A manager made afresh, as at a new launch, with no theme remembered unless
// a test stores one; the shipped resources unless a test points elsewhere.
class ThemeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        shipped_ = resourcesFolder();
        UserDefaults::standard().removeObject(kMXTThemeDefaultsKey);
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        Image::clearNamedCache();
    }
    void TearDown() override {
        MXTThemeManager::setSharedManager(nullptr);
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        Image::clearNamedCache();
        UiTest::TearDown();
    }
    // A new run's manager.
    MXTThemeManager& relaunch() {
        MXTThemeManager::setSharedManager(make<MXTThemeManager>());
        return MXTThemeManager::sharedManager();
    }
    // A copy of the shipped bundles to change; later managers read it.
    std::filesystem::path copyResources() {
        namespace fs = std::filesystem;
        fs::create_directories(copy_ / "Images");
        for (const char* b : {kMXTDefaultThemeBundleName, kMXTRedThemeBundleName, kMXTGoldThemeBundleName})
            fs::copy(fs::path(shipped_) / "Images" / (std::string(b) + ".bundle"),
                     fs::path(copy_.path()) / "Images" / (std::string(b) + ".bundle"), fs::copy_options::recursive);
        env_.set("MIXLO_RESOURCES", copy_.path());
        Image::clearNamedCache();
        return copy_.path();
    }

    std::string shipped_;
    TempFolder copy_;
    EnvironmentGuard env_;
};

}  // namespace mixlo::test
