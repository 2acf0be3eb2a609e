// SPDX-License-Identifier: GPL-3.0-or-later
// Loading onto this deck from the library, and a copy of this deck onto the other one.
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiMusicLibrary.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/Loading/QOTurntableCopy.h"

namespace mixlo {

void QOMidiTurntable::describeMediaLibraryActions(Keys& keys) {
    keys.integer("loadTrack",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (t.parentMidiModel()) t.parentMidiModel()->musicLibrary()->load(v, t.turntable().get());
                 })
        .integer("copyTable", [](QOMidiTurntable& t, std::int32_t v) {
            if (v != 127) return;
            Ref<Turntable> other = currentModel().otherTurntableTo(t.turntable().get());
            QOTurntableCopy::copyTurntable(t.turntable().get(), other.get());
        });
}

}  // namespace mixlo
