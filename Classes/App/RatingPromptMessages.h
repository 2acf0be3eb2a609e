// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/App/Alerts/RatingPrompt.h"

namespace mixlo {

// The application's messages, asked in this order: the request to rate the
// application, then the maker's other application and the channels on
// Facebook and Instagram, each later in the application's life than the one
// before. A message shows until it gets an answer ("RatingPromptAnswered.<name>");
// its accepting button opens its page in the desktop's browser.
void appendApplicationRatingMessages(RatingPrompt& prompt);

}  // namespace mixlo
