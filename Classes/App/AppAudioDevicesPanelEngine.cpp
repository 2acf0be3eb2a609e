// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppAudioDevicesPanelEngine.h"

#include "Classes/Audio/MXTAudioController.h"

namespace mixlo {

namespace {
MXTAudioController* sharedController() {
    return dynamic_cast<MXTAudioController*>(QOAudioController::sharedInstance());
}
}  // namespace

Ref<Object> AppAudioDevicesPanelEngine::audioController() { return Ref<Object>(sharedController()); }

void AppAudioDevicesPanelEngine::chooseOutputChannelPair(std::uint32_t pairIndex, bool monitor) {
    if (MXTAudioController* controller = sharedController()) controller->chooseOutputChannelPair(pairIndex, monitor);
}

void AppAudioDevicesPanelEngine::chooseOutputDevice(const std::string& name) {
    if (MXTAudioController* controller = sharedController()) controller->chooseOutputDevice(name);
}

}  // namespace mixlo
