// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

#include <map>

#include "Classes/App/Support/QOExtensions.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Application.h"

namespace mixlo {

namespace {
std::map<std::string, MXTAbstractDeckToolViewController::Maker, std::less<>>& deckToolMakers() {
    static std::map<std::string, MXTAbstractDeckToolViewController::Maker, std::less<>> makers;
    return makers;
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTAbstractDeckToolViewController, ViewController) {
    builder.mainThreadOnly()
        .property("turntableNumber", &MXTAbstractDeckToolViewController::turntableNumber,
                  &MXTAbstractDeckToolViewController::setTurntableNumber)
        .property("viewMode", &MXTAbstractDeckToolViewController::viewMode);
}

MXTAbstractDeckToolViewController::MXTAbstractDeckToolViewController(int turntableNumber, int viewMode,
                                                                     std::optional<std::string> nibName)
    : turntableNumber_(turntableNumber), viewMode_(viewMode), nibName_(std::move(nibName)) {}

MXTAbstractDeckToolViewController::~MXTAbstractDeckToolViewController() = default;

void MXTAbstractDeckToolViewController::unbindOnRelease() {
    if (loaded_) unbindControls();
    loaded_ = false;
}

void MXTAbstractDeckToolViewController::registerDeckTool(std::string className, Maker maker) {
    deckToolMakers()[std::move(className)] = std::move(maker);
}

void MXTAbstractDeckToolViewController::unregisterDeckTool(std::string_view className) {
    if (auto it = deckToolMakers().find(className); it != deckToolMakers().end()) deckToolMakers().erase(it);
}

Ref<MXTAbstractDeckToolViewController> MXTAbstractDeckToolViewController::makeDeckTool(std::string_view className,
                                                                                       int turntableNumber,
                                                                                       int viewMode) {
    auto it = deckToolMakers().find(className);
    if (it == deckToolMakers().end()) {
        log("Warning: %@ is not part of this build (skipped)", std::string(className));
        return nullptr;
    }
    return it->second(turntableNumber, viewMode);
}

std::string MXTAbstractDeckToolViewController::nibNameForViewMode(const std::string& baseName, int viewMode) {
    std::string variant = baseName + MXTToolsViewModeSuffix(viewMode);
    return InterfaceFile::exists(variant) ? variant : baseName;
}

// The class name is known only once the object is complete, so the file is
// picked here rather than in the constructor; the view is not loaded before.
void MXTAbstractDeckToolViewController::loadView() {
    setInterfaceName(nibNameForViewMode(nibName_ ? *nibName_ : className(), viewMode_));
    ViewController::loadView();
}

void MXTAbstractDeckToolViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    loaded_ = true;
    bindControls();
}

void MXTAbstractDeckToolViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (Application::shared().applicationState() == ApplicationState::Active) displayLinkFlush();
}

}  // namespace mixlo
