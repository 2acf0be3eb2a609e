// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppDeckScreenEngine.h"

#include "Classes/Audio/QOAudioController.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

namespace {
constexpr const char* kMultiRouteAudioEnabledKey = "multiRouteAudioEnabled";
}

void AppDeckScreenEngine::updateMeteringAndSliceInModel() {
    QOAudioController* audio = QOAudioController::sharedInstance();
    if (!audio) return;
    audio->updateMeteringInModel();
    audio->updateSliceInModel();
}

Ref<Observation> AppDeckScreenEngine::observeMultiRouteAudioEnabled(ObserverBlock block) {
    QOAudioController* audio = QOAudioController::sharedInstance();
    if (!audio || !audio->classInfo().property(kMultiRouteAudioEnabledKey)) return nullptr;
    return audio->observe(kMultiRouteAudioEnabledKey, ObservingNew | ObservingOld, std::move(block));
}

}  // namespace mixlo
