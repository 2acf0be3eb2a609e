// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Object.h"

namespace mixlo {

// What the deck screens ask of the audio engine, which they do not link: the
// meter levels and beat slices copied into the model on a refresh, and the
// multi-route flag that brings the audio-devices panel. The application
// installs one over its audio controller at launch; with none installed
// (headless, before launch) a refresh copies nothing and no panel comes.
// Main thread.
class DeckScreenEngine {
public:
    virtual ~DeckScreenEngine() = default;
    // Once per drawn frame: meters and clip flags, then the slicers' active slices.
    virtual void updateMeteringAndSliceInModel() = 0;
    // Observes the engine's multi-route audio flag with new and old values;
    // null when the engine has no such flag.
    virtual Ref<Observation> observeMultiRouteAudioEnabled(ObserverBlock block) = 0;

    static DeckScreenEngine* current();
    static void setCurrent(DeckScreenEngine* engine);  // not retained; nullptr removes
};

}  // namespace mixlo
