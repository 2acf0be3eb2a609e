// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/App/Alerts/RatingPromptMessage.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

// Counts uses and significant events (in the user defaults, started afresh
// when the application's version changes) and, where the caller allows,
// shows the first due message of its list: never while its current
// message's alert is up, never within five days of its last alert, and
// only while the maker's site is reachable. Dates are wall-clock seconds
// since 1970. Main thread: the conditions are a few comparisons, so they
// are evaluated where the counters and alerts live.
class RatingPrompt {
public:
    static constexpr const char* kFirstUseKey = "RatingPromptFirstUse";
    static constexpr const char* kUsesKey = "RatingPromptUses";
    static constexpr const char* kEventsKey = "RatingPromptEvents";
    static constexpr const char* kVersionKey = "RatingPromptVersion";
    static constexpr const char* kLastAlertKey = "RatingPromptLastAlert";
    static constexpr double kMinimumAlertInterval = 432000;  // five days

    // The application's prompt: standard defaults, the application's version.
    static RatingPrompt& shared();
    RatingPrompt(UserDefaults& defaults, std::string version);

    // Messages are asked in the order they were added, and never removed.
    void appendMessage(std::shared_ptr<RatingPromptMessage> message);

    void incrementUseCount(bool canPromptForRating);
    void incrementSignificantEventCount(bool canPromptForRating);
    // The application resigns active: a visible alert goes without an
    // answer and may come back at the next chance.
    void applicationWillResignActive();

    // Follows the reachability of the maker's site; unreachable until it reports.
    void startReachability(std::unique_ptr<Reachability> reachability);
    // Makes the reachability the first time a message is due, so the site's
    // name is looked up only when there is something to show.
    void setReachabilityMaker(std::function<std::unique_ptr<Reachability>()> maker) {
        reachabilityMaker_ = std::move(maker);
    }
    void setReachable(bool reachable) { reachable_ = reachable; }

    double firstUseDate() const;
    std::int64_t useCount() const;
    std::int64_t significantEventCount() const;
    const std::shared_ptr<RatingPromptMessage>& currentMessage() const { return current_; }

private:
    void count(const char* key);
    void promptIfDue();

    UserDefaults& defaults_;
    std::string version_;
    std::vector<std::shared_ptr<RatingPromptMessage>> messages_;
    std::shared_ptr<RatingPromptMessage> current_;
    std::unique_ptr<Reachability> reachability_;
    std::function<std::unique_ptr<Reachability>()> reachabilityMaker_;
    bool reachable_ = false;
};

}  // namespace mixlo
