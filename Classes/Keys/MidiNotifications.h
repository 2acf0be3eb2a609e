// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Notification names of the controller layer, posted with the MIDI model as
// their object on the thread that handled the event.
// A controller selected a deck (user information "turntable": the model deck).
inline constexpr const char* kQOMidiModelTurntableSelectedChangeNotification =
    "QOMidiModelTurntableSelectedChangeNotification";
// A controller toggled the selected deck.
inline constexpr const char* kQOMidiModelTurntableSelectedToggleNotification =
    "QOMidiModelTurntableSelectedToggleNotification";
// A modifier (shift) button changed state.
inline constexpr const char* kQOMidiModelModifierStateChangeNotification = "QOMidiModelModifierStateChangeNotification";

// A long SysEx transfer ended, completely, cancelled or with its destination
// gone; the object is the request. Posted on the main thread.
inline constexpr const char* kQOMidiSysexSendRequestFinishedNotification = "QOMidiSysexSendRequestFinishedNotification";

}  // namespace mixlo
