// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Classes/App/Alerts/Alert.h"

namespace mixlo {

class RatingPrompt;

// One conditional alert of the rating prompt: due once the prompt's first
// use is old enough and its use and event counts pass the thresholds (and
// the extra check, when set, agrees). Whoever makes it supplies the alert
// and the reaction to its buttons. Main thread.
class RatingPromptMessage final : public AlertDelegate {
public:
    static std::shared_ptr<RatingPromptMessage> message() { return std::make_shared<RatingPromptMessage>(); }

    std::function<bool()> conditionsCheck;
    std::function<Ref<Alert>()> alert;
    std::function<void(Alert& alert, int buttonIndex)> alertHandler;
    float daysUntilPrompt = 0;
    std::int64_t usesUntilPrompt = 4;
    std::int64_t significantEventsUntilPrompt = 10;

    bool conditionsHaveBeenMet(const RatingPrompt& prompt) const;

    // Builds the alert, becomes its delegate and shows it; nothing without an `alert` block.
    void showAlert();
    // Takes a visible alert away as if no button had been pressed; the
    // handler is not called and `alertView` stays.
    void hideAlert();
    const Ref<Alert>& alertView() const { return alertView_; }
    bool alertIsVisible() const { return alertView_ && alertView_->isVisible(); }

    // The handler hears the button, then the alert is let go.
    void alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) override;

    ~RatingPromptMessage() override;

private:
    Ref<Alert> alertView_;
};

}  // namespace mixlo
