// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo {

// Carries out the action a user picks on one of the application's local
// notifications. The application registers no notification categories, so
// no notification offers an action yet; the one action known switches
// automix on. Main thread.
class MXTLocalNotificationsController {
public:
    static constexpr const char* kAutomixActionIdentifier = "MXTUserNotificationActionAutomix";

    // Made on first use, once whatever the thread.
    static MXTLocalNotificationsController& sharedController();

    // The categories the application registers its notifications with: none.
    std::vector<std::string> categories() const { return {}; }

    // Automix goes on for its action; any other is ignored. The completion,
    // when given, runs in every case.
    void handleActionWithIdentifier(const std::string& identifier, const Dictionary& notification,
                                    const std::function<void()>& completionHandler);
};

}  // namespace mixlo
