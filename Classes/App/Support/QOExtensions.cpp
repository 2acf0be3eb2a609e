// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/QOExtensions.h"

#include <filesystem>

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/InterfaceFile.h"

namespace mixlo {

namespace {
constexpr const char* kHideStatusBarKey = "hideStatusBar";

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

std::string MXTToolsViewModePrefix(int viewMode) {
    switch (viewMode) {
    case 1:
        return "waveform-";
    case 2:
        return "portrait-";
    case 3:
        return "portrait-waveform-";
    case 4:
        return "portraitmidi-";
    default:
        return "";
    }
}

std::string MXTToolsViewModeSuffix(int viewMode) {
    switch (viewMode) {
    case 1:
        return "-waveform";
    case 2:
        return "-portrait";
    case 3:
        return "-portrait-waveform";
    case 4:
        return "-portraitmidi";
    default:
        return "";
    }
}

Ref<Image> platformImageNamed(std::string_view name, std::string_view prefix) {
    std::string chosen(name);
    const std::string suffix = DeviceProfile::current().platformSuffix();
    if (!suffix.empty()) {
        const std::filesystem::path path(chosen);
        const std::string stem = path.stem().string(), extension = path.extension().string();
        const std::string folder = resourcesFolder() + "/Images/";
        // The name without the prefix decides, at either scale.
        if (isFile(folder + stem + suffix + extension) || isFile(folder + stem + suffix + "@2x" + extension))
            chosen = stem + suffix + extension;
    }
    return Image::named(std::string(prefix) + chosen);
}

std::string platformNibName(std::string_view name) {
    const DeviceProfile& device = DeviceProfile::current();
    const std::string suffix = device.platformSuffix();
    std::string base = std::filesystem::path(name).replace_extension().string();
    if (suffix.empty()) return std::string(name);
    const double side = device.screenLongSide;
    if (device.iPhone() && (side == 568 || side == 667 || side == 736)) {
        if (std::string tall = base + "-568h" + suffix; InterfaceFile::exists(tall)) return tall;
    }
    if (std::string variant = base + suffix; InterfaceFile::exists(variant)) return variant;
    return base;
}

void installPlatformNibRule() { ViewController::setInterfaceNameResolver(platformNibName); }

bool hideStatusBar(const ViewController& controller) {
    return controller.associatedValue(kHideStatusBarKey).boolValue();
}

void setHideStatusBar(ViewController& controller, bool hide) {
    controller.setAssociatedValue(Value(hide), kHideStatusBarKey);
}

// There is no status bar to update here; the flag is what panels answer.
void updateStatusBarHiddenState(ViewController& controller, int interfaceOrientation) {
    const bool landscape = interfaceOrientation == kOrientationLandscapeLeft ||
                           interfaceOrientation == kOrientationLandscapeRight;
    setHideStatusBar(controller, landscape || !DeviceProfile::current().iPhone4Inch());
}

void safelyPresentModalViewController(ViewController& presenter, const Ref<ViewController>& controller, bool animated) {
    if (ViewController* shown = presenter.presentedViewController()) {
        log("Warning: trying to present view controller %@ while another view controller %@ is being presented",
            controller, shown);
        return;
    }
    presenter.presentViewController(controller, animated);
}

void dismissAnimated(ViewController& controller, std::function<void()> completion) {
    if (ViewController* presenter = controller.presentingViewController()) {
        presenter->dismissViewControllerAnimated(true, std::move(completion));
        return;
    }
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (popovers && popovers->currentPopoverController()) {
        popovers->dismissPopoverAnimated(true);
        if (completion) completion();
    }
}

namespace {
void setPopoverContentSize(ViewController& controller, Size size) {
    const DeviceProfile& device = DeviceProfile::current();
    if (device.iPadPro() && !device.isSplitViewModeEnabled() && size.width == 320) size.width = 400;
    controller.setPreferredContentSize(size);
}
}  // namespace

void updatePopoverContentSize(ViewController& controller) {
    setPopoverContentSize(controller, controller.view()->bounds().size);
}

void updatePopoverContentSize(ViewController& controller, TableView& table) {
    const int sections = table.numberOfSections();
    if (sections == 0) return;
    const Rect last = table.rectForSection(sections - 1);
    const double bottom = last.maxY();
    if (bottom <= 0) return;
    setPopoverContentSize(controller,
                          {last.size.width, bottom + (table.style() == TableViewStyle::Grouped ? 20.0 : 0.0)});
}

}  // namespace mixlo
