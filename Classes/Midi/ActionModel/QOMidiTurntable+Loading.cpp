// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the next or previous track of the automix source onto this deck.
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"

namespace mixlo {

void QOMidiTurntable::describeLoadingActions(Keys& keys) {
    keys.integer(
            "loadNextTrack",
            [](QOMidiTurntable& t, std::int32_t v) {
                if (v == 127)
                    QOAutomixController::sharedInstance()->loadNextTrackFromLoadingSourceOnTurntable(*t.turntable());
            })
        .integer("loadPreviousTrack", [](QOMidiTurntable& t, std::int32_t v) {
            if (v == 127)
                QOAutomixController::sharedInstance()->loadPreviousTrackFromLoadingSourceOnTurntable(*t.turntable());
        });
}

}  // namespace mixlo
