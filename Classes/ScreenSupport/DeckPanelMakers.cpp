// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ScreenSupport/DeckPanelMakers.h"

#include <map>

#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
struct DeckPanels {
    std::map<std::string, DeckPanelMaker, std::less<>> makers;
};
std::map<std::string, DeckPanelMaker, std::less<>>& makers() { return SharedInstance<DeckPanels>::get().makers; }
}  // namespace

void registerDeckPanel(std::string className, DeckPanelMaker maker) {
    makers()[std::move(className)] = std::move(maker);
}

void unregisterDeckPanel(std::string_view className) {
    if (auto it = makers().find(className); it != makers().end()) makers().erase(it);
}

Ref<ViewController> makeDeckPanel(std::string_view className, int turntableNumber, int fxNumber) {
    auto it = makers().find(className);
    if (it == makers().end()) {
        log("Warning: %@ is not part of this build (skipped)", std::string(className));
        return nullptr;
    }
    return it->second(turntableNumber, fxNumber);
}

}  // namespace mixlo
