// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

enum class AlertActionStyle : std::int32_t { Default = 0, Cancel = 1, Destructive = 2 };

// A choice an alert offers: its title, how it looks (the cancel action bold,
// a destructive one red) and what choosing it does. Main thread only.
class AlertAction : public Object {
    MIXLO_OBJECT(AlertAction)
public:
    using Handler = std::function<void(AlertAction&)>;

    AlertAction() = default;
    AlertAction(std::string title, AlertActionStyle style, Handler handler = {})
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    void perform() {
        if (handler_) handler_(*this);
    }

private:
    std::string title_;
    AlertActionStyle style_ = AlertActionStyle::Default;
    Handler handler_;
};

}  // namespace mixlo
