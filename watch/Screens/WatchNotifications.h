// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo::watch {

// Posted when the user picks an action of one of the phone's notifications;
// its user information is the notification's plus "identifier", the action's.
inline constexpr const char* MXAWDidReceiveUserNotificationNotification = "MXAWDidReceiveUserNotificationNotification";
// The actions the pages handle: load onto the deck "turntable" names, and automix.
inline constexpr const char* MXTUserNotificationActionLoad = "MXTUserNotificationActionLoad";
inline constexpr const char* MXTUserNotificationActionAutomix = "MXTUserNotificationActionAutomix";

}  // namespace mixlo::watch
