// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Alerts/RatingPromptMessage.h"

#include "Classes/App/Alerts/RatingPrompt.h"
#include "platform/runtime/WallClock.h"

namespace mixlo {

bool RatingPromptMessage::conditionsHaveBeenMet(const RatingPrompt& prompt) const {
    // The product is taken in single precision, as the threshold is kept.
    const float minimumAge = daysUntilPrompt * 86400.0f;
    if (WallClock::now() - prompt.firstUseDate() < static_cast<double>(minimumAge)) return false;
    if (prompt.useCount() <= usesUntilPrompt) return false;
    if (prompt.significantEventCount() <= significantEventsUntilPrompt) return false;
    return conditionsCheck ? conditionsCheck() : true;
}

void RatingPromptMessage::showAlert() {
    if (!alert) return;
    alertView_ = alert();
    if (!alertView_) return;
    alertView_->setDelegate(this);
    alertView_->show();
}

void RatingPromptMessage::hideAlert() {
    if (alertIsVisible()) alertView_->dismissWithClickedButtonIndex(-1, false);
}

void RatingPromptMessage::alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) {
    if (alertHandler) alertHandler(alert, buttonIndex);
    alertView_ = nullptr;
}

RatingPromptMessage::~RatingPromptMessage() {
    // The alert may outlive its message in the presenter; it must not call back.
    if (alertView_) alertView_->setDelegate(nullptr);
}

}  // namespace mixlo
