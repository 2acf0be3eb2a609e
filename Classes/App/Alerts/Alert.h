// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class Alert;

// Told which button of an alert was chosen.
class AlertDelegate {
public:
    virtual ~AlertDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) = 0;
};

// A message for the user with a title, a text and buttons: the cancel
// button first (index 0, when there is one), then the others in order. It
// carries a tag and values by key (the object's associated values) for its
// delegate, which is not retained. Main thread.
class Alert : public Object {
    MIXLO_OBJECT(Alert)
public:
    Alert() = default;
    Alert(std::string title, std::string message, AlertDelegate* delegate, std::string cancelButtonTitle,
          std::vector<std::string> otherButtonTitles);

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    AlertDelegate* delegate() const { return delegate_; }
    void setDelegate(AlertDelegate* delegate) { delegate_ = delegate; }
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

    // A determinate progress bar under the message, for an alert that
    // follows a long task; observable as "progress" (0...1).
    bool showsProgress() const { return showsProgress_; }
    void setShowsProgress(bool shows) { showsProgress_ = shows; }
    double progress() const { return progress_; }
    void setProgress(double progress);

    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    const std::string& buttonTitleAtIndex(int index) const;
    // -1 when the alert has no cancel button.
    int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
    // -1 when the alert has no other button.
    int firstOtherButtonIndex() const;

    // Presents the alert through the application's presenter.
    void show();
    bool isVisible() const;
    // The user's choice: the delegate is told, then the alert goes.
    void clickButtonAtIndex(int index);
    // Takes the alert away as if `index` were chosen; the delegate is told
    // only when `notifyDelegate` is set.
    void dismissWithClickedButtonIndex(int index, bool notifyDelegate);

private:
    std::string title_, message_;
    AlertDelegate* delegate_ = nullptr;
    std::vector<std::string> buttonTitles_;
    bool hasCancel_ = false;
    std::int64_t tag_ = 0;
    bool showsProgress_ = false;
    double progress_ = 0;
};

}  // namespace mixlo
