// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Alerts/RatingPrompt.h"

#include "platform/runtime/WallClock.h"

namespace mixlo {

RatingPrompt& RatingPrompt::shared() {
    static RatingPrompt prompt(UserDefaults::standard(), MIXLO_VERSION);
    return prompt;
}

RatingPrompt::RatingPrompt(UserDefaults& defaults, std::string version)
    : defaults_(defaults), version_(std::move(version)) {}

void RatingPrompt::appendMessage(std::shared_ptr<RatingPromptMessage> message) {
    if (message) messages_.push_back(std::move(message));
}

double RatingPrompt::firstUseDate() const { return defaults_.doubleForKey(kFirstUseKey); }

std::int64_t RatingPrompt::useCount() const { return defaults_.integerForKey(kUsesKey); }

std::int64_t RatingPrompt::significantEventCount() const { return defaults_.integerForKey(kEventsKey); }

void RatingPrompt::count(const char* key) {
    // A new version starts the counts and the age afresh.
    if (defaults_.stringForKey(kVersionKey) != version_) {
        defaults_.setObject(Value(version_), kVersionKey);
        defaults_.setObject(Value(WallClock::now()), kFirstUseKey);
        defaults_.setObject(Value(std::int64_t{0}), kUsesKey);
        defaults_.setObject(Value(std::int64_t{0}), kEventsKey);
    }
    defaults_.setObject(Value(defaults_.integerForKey(key) + 1), key);
}

void RatingPrompt::incrementUseCount(bool canPromptForRating) {
    count(kUsesKey);
    if (canPromptForRating) promptIfDue();
}

void RatingPrompt::incrementSignificantEventCount(bool canPromptForRating) {
    count(kEventsKey);
    if (canPromptForRating) promptIfDue();
}

void RatingPrompt::promptIfDue() {
    if (current_ && current_->alertIsVisible()) return;
    const double now = WallClock::now();
    if (!defaults_.objectForKey(kLastAlertKey).isNil() &&
        now - defaults_.doubleForKey(kLastAlertKey) < kMinimumAlertInterval)
        return;
    for (const auto& message : messages_) {
        if (!message->conditionsHaveBeenMet(*this)) continue;
        if (!reachable_) {
            if (!reachability_ && reachabilityMaker_) startReachability(reachabilityMaker_());
            return;
        }
        current_ = message;
        defaults_.setObject(Value(now), kLastAlertKey);
        message->showAlert();
        return;
    }
}

void RatingPrompt::applicationWillResignActive() {
    if (!current_ || !current_->alertIsVisible()) return;
    current_->hideAlert();
    defaults_.removeObject(kLastAlertKey);
}

void RatingPrompt::startReachability(std::unique_ptr<Reachability> reachability) {
    reachability_ = std::move(reachability);
    if (reachability_) reachability_->start([this](bool reachable) { reachable_ = reachable; });
}

}  // namespace mixlo
