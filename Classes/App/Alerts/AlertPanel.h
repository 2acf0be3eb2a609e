// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Classes/App/Alerts/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace mixlo {

// An alert drawn over a window: the whole window dimmed, and centred on it a
// panel with the title, the message wrapped to the panel's width and a row of
// the alert's buttons, the cancel button first. Tapping a button is the
// user's choice of that index. Main thread.
class AlertPanel : public View {
public:
    static constexpr double kPanelWidth = 300;

    // Covers `bounds` (the window's) and follows its size.
    AlertPanel(const Ref<Alert>& alert, const Rect& bounds);

    const Alert& alert() const { return *alert_; }
    // The centred panel and its buttons, in index order.
    View* panel() const { return panel_.get(); }
    const std::vector<Ref<Button>>& buttons() const { return buttons_; }

    // `text` broken at spaces (and at explicit line ends) into lines no wider
    // than `width`; a word wider than that stands on a line of its own.
    static std::vector<std::string> wrappedLines(std::string_view text, const Font& font, double width);

private:
    Ref<Alert> alert_;
    Ref<View> panel_;
    std::vector<Ref<Button>> buttons_;
};

}  // namespace mixlo
