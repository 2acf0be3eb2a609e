// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/DeckScreens/DeckScreenEngine.h"

namespace mixlo {

// The deck screens' view of the engine, answered by the application's shared
// audio controller, asked anew on every call (it may be made after the
// screens). Installed by the delegate at launch and removed with it. Main thread.
class AppDeckScreenEngine final : public DeckScreenEngine {
public:
    void updateMeteringAndSliceInModel() override;
    Ref<Observation> observeMultiRouteAudioEnabled(ObserverBlock block) override;
};

}  // namespace mixlo
