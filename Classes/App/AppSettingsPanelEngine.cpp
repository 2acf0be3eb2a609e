// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppSettingsPanelEngine.h"

#include "Classes/App/AppClasses.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"

namespace mixlo {

std::uint32_t AppSettingsPanelEngine::outputChannelCount() {
    auto* audio = dynamic_cast<MXTAudioController*>(QOAudioController::sharedInstance());
    return audio ? audio->outputChannelCount() : 2;
}

bool AppSettingsPanelEngine::soundCardsSelectable() {
    auto* audio = dynamic_cast<MXTAudioController*>(QOAudioController::sharedInstance());
    return audio && !audio->outputDevices().arrayValue().empty();
}

std::size_t AppSettingsPanelEngine::midiDeviceCount() {
    Ref<QOMidiController> midi = QOMidiController::sharedMidiController();
    return midi ? midi->devices().size() : 0;
}

void AppSettingsPanelEngine::rescanMidiDevices() {
    if (Ref<QOMidiController> midi = QOMidiController::sharedMidiController()) midi->rescanDevices();
}

Ref<Object> AppSettingsPanelEngine::streamingSessionManager() {
    return QOSingletonController::shared().registeredInstance(kQOSpotifySessionManagerClassName);
}

void AppSettingsPanelEngine::clearStreamingSession() {
    // The web API's manager holds the stored session; the streaming session
    // above it logs out when its token goes.
    QOCSpotifySessionManager::sharedManager().clearSession();
}

}  // namespace mixlo
