// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo {

// A mapping's condition over the controller's modifier state, compiled from
// a small language of our own: modifier1 … modifier9 and integers compared
// with ==, =, !=, <, <=, >, >=; AND/&&, OR/||, NOT/!; parentheses;
// TRUEPREDICATE and FALSEPREDICATE. Keywords are case-insensitive. The text is
// at most 256 characters with at most 16 levels of parentheses, and is parsed
// and evaluated without recursion, so no file can exhaust the stack.
class MidiCondition {
public:
    static constexpr std::size_t kMaximumLength = 256;
    static constexpr int kMaximumDepth = 16;

    // The compiled condition, or an invalid one whose reason() says why.
    static MidiCondition compile(std::string_view text);
    // Always true: what an invalid condition behaves as.
    static MidiCondition alwaysTrue();

    bool isValid() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }
    // The state maps "modifier1" … "modifier9" to numbers; a missing one reads as 0.
    bool evaluate(const Dictionary& state) const;

private:
    enum class Op : std::uint8_t {
        Number,
        Modifier,
        Truth,
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        And,
        Or,
        Not,
    };
    struct Step {
        Op op;
        std::int64_t operand;  // the number, the modifier's index 1 … 9, or the truth value
    };
    std::vector<Step> program_;  // postfix
    std::string reason_;
};

}  // namespace mixlo
