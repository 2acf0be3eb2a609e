// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

namespace mixlo::watch {

// Names what causes the mirror changes made while it lives (a message
// identifier, or "send" for the mirror's own move), for those who observe them.
class ChangeCause {
public:
    ChangeCause(std::string& cause, std::string now) : cause_(cause), before_(std::exchange(cause, std::move(now))) {}
    ~ChangeCause() { cause_ = std::move(before_); }
    ChangeCause(const ChangeCause&) = delete;
    ChangeCause& operator=(const ChangeCause&) = delete;

private:
    std::string& cause_;
    std::string before_;
};

}  // namespace mixlo::watch
