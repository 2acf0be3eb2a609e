// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "platform/runtime/Ref.h"

namespace mixlo {

class MXModel;

// Where the preview of a recording or a user sample plays: the engine's record
// player, and the model whose decks it stops when it is heard on the main
// output. The engine's controller installs itself when it is made, so the
// sampler reaches the player without knowing the engine. Main thread.
class RecordPlayerSource {
public:
    virtual ~RecordPlayerSource() = default;
    virtual Ref<QOAudioFilePlayer> recPlayer() = 0;
    virtual MXModel& model() const = 0;

    static RecordPlayerSource* current();
    static void setCurrent(RecordPlayerSource* source);  // not retained; nullptr removes
};

}  // namespace mixlo
