// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/MidiCondition.h"

#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

MidiCondition MidiCondition::alwaysTrue() {
    MidiCondition c;
    c.program_.push_back({Op::Truth, 1});
    return c;
}

MidiCondition MidiCondition::compile(std::string_view text) {
    MidiCondition result;
    auto fail = [&](std::string reason) {
        MidiCondition invalid;
        invalid.reason_ = std::move(reason);
        return invalid;
    };
    if (text.size() > kMaximumLength) return fail(format("longer than %d characters", int(kMaximumLength)));

    // The operator stack holds parentheses (Op::Number stands for "(") and operators.
    std::vector<Op> operators;
    auto& out = result.program_;
    // Binding strength: comparisons bind tightest, then NOT, AND and OR, so
    // "NOT modifier1 == 1 AND modifier2 == 0" reads as
    // "(NOT (modifier1 == 1)) AND (modifier2 == 0)".
    auto prec = [](Op op) {
        switch (op) {
        case Op::Or:
            return 1;
        case Op::And:
            return 2;
        case Op::Not:
            return 3;
        default:
            return 4;
        }
    };
    int depth = 0;
    bool expectOperand = true;
    std::size_t i = 0;
    auto pushBinary = [&](Op op) {
        while (!operators.empty() && operators.back() != Op::Number && prec(operators.back()) >= prec(op)) {
            out.push_back({operators.back(), 0});
            operators.pop_back();
        }
        operators.push_back(op);
    };
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        const std::size_t at = i;
        if (expectOperand) {
            if (c == '(') {
                if (++depth > kMaximumDepth) return fail(format("more than %d levels of parentheses", kMaximumDepth));
                operators.push_back(Op::Number);
                ++i;
                continue;
            }
            if (c == '!' && (i + 1 >= text.size() || text[i + 1] != '=')) {
                operators.push_back(Op::Not);
                ++i;
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(c)) ||
                (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
                const bool negative = c == '-';
                if (negative) ++i;
                std::int64_t value = 0;
                while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                    if (value > 99'999'999) return fail(format("number too large at %d", int(at)));
                    value = value * 10 + (text[i] - '0');
                    ++i;
                }
                if (i < text.size() && isWordCharacter(text[i])) return fail(format("bad number at %d", int(at)));
                out.push_back({Op::Number, negative ? -value : value});
                expectOperand = false;
                continue;
            }
            if (std::isalpha(static_cast<unsigned char>(c))) {
                while (i < text.size() && isWordCharacter(text[i])) ++i;
                const std::string_view word = text.substr(at, i - at);
                if (equalsIgnoringCase(word, "NOT")) {
                    operators.push_back(Op::Not);
                    continue;
                }
                if (equalsIgnoringCase(word, "TRUEPREDICATE") || equalsIgnoringCase(word, "FALSEPREDICATE")) {
                    out.push_back({Op::Truth, equalsIgnoringCase(word, "TRUEPREDICATE") ? 1 : 0});
                    expectOperand = false;
                    continue;
                }
                if (word.size() == 9 && equalsIgnoringCase(word.substr(0, 8), "modifier") && word[8] >= '1' &&
                    word[8] <= '9') {
                    out.push_back({Op::Modifier, word[8] - '0'});
                    expectOperand = false;
                    continue;
                }
                return fail(format("unknown name '%@' at %d", std::string(word), int(at)));
            }
            return fail(format("expected a value at %d", int(at)));
        }
        // An operator or a closing parenthesis is expected.
        if (c == ')') {
            while (!operators.empty() && operators.back() != Op::Number) {
                out.push_back({operators.back(), 0});
                operators.pop_back();
            }
            if (operators.empty()) return fail(format("unbalanced ')' at %d", int(at)));
            operators.pop_back();
            --depth;
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        std::optional<Op> op;
        std::size_t length = 0;
        struct Symbol {
            std::string_view text;
            Op op;
        };
        static constexpr std::array<Symbol, 9> symbols{{{"==", Op::Equal},
                                                        {"!=", Op::NotEqual},
                                                        {"<=", Op::LessEqual},
                                                        {">=", Op::GreaterEqual},
                                                        {"&&", Op::And},
                                                        {"||", Op::Or},
                                                        {"=", Op::Equal},
                                                        {"<", Op::Less},
                                                        {">", Op::Greater}}};
        for (const auto& s : symbols) {
            if (rest.starts_with(s.text)) {
                op = s.op;
                length = s.text.size();
                break;
            }
        }
        if (!op && std::isalpha(static_cast<unsigned char>(c))) {
            std::size_t end = i;
            while (end < text.size() && isWordCharacter(text[end])) ++end;
            const std::string_view word = text.substr(i, end - i);
            if (equalsIgnoringCase(word, "AND")) op = Op::And;
            if (equalsIgnoringCase(word, "OR")) op = Op::Or;
            length = end - i;
        }
        if (!op) return fail(format("expected an operator at %d", int(at)));
        pushBinary(*op);
        i += length;
        expectOperand = true;
    }
    if (expectOperand) return fail("incomplete condition");
    while (!operators.empty()) {
        if (operators.back() == Op::Number) return fail("unbalanced '('");
        out.push_back({operators.back(), 0});
        operators.pop_back();
    }

    // Comparisons take two numbers and give a truth value; AND, OR and NOT
    // take truth values. The whole must be one truth value.
    enum class Kind : std::uint8_t { Number, Truth };
    std::vector<Kind> kinds;
    for (const Step& s : out) {
        switch (s.op) {
        case Op::Number:
        case Op::Modifier:
            kinds.push_back(Kind::Number);
            break;
        case Op::Truth:
            kinds.push_back(Kind::Truth);
            break;
        case Op::Not:
            if (kinds.empty() || kinds.back() != Kind::Truth) return fail("NOT needs a comparison");
            break;
        case Op::And:
        case Op::Or:
            if (kinds.size() < 2 || kinds.back() != Kind::Truth || kinds[kinds.size() - 2] != Kind::Truth) {
                return fail("AND and OR need comparisons on both sides");
            }
            kinds.pop_back();
            break;
        default:
            if (kinds.size() < 2 || kinds.back() != Kind::Number || kinds[kinds.size() - 2] != Kind::Number) {
                return fail("a comparison needs a number or a modifier on both sides");
            }
            kinds.pop_back();
            kinds.back() = Kind::Truth;
            break;
        }
    }
    if (kinds.size() != 1 || kinds.back() != Kind::Truth) return fail("the condition is no comparison");
    return result;
}

bool MidiCondition::evaluate(const Dictionary& state) const {
    if (!isValid()) return true;
    // Each token adds at most one entry, and the text has at most 256 characters.
    std::array<std::int64_t, kMaximumLength + 1> stack{};
    std::size_t top = 0;
    static constexpr std::array<const char*, 10> names{"",          "modifier1", "modifier2", "modifier3", "modifier4",
                                                       "modifier5", "modifier6", "modifier7", "modifier8", "modifier9"};
    for (const Step& s : program_) {
        switch (s.op) {
        case Op::Number:
        case Op::Truth:
            stack[top++] = s.operand;
            break;
        case Op::Modifier: {
            const Value* v = state.find(names[static_cast<std::size_t>(s.operand)]);
            const double d = v && v->isNumber() ? v->doubleValue() : 0.0;
            stack[top++] = std::isfinite(d) && std::fabs(d) < 1e15 ? static_cast<std::int64_t>(d) : 0;
            break;
        }
        case Op::Not:
            stack[top - 1] = !stack[top - 1];
            break;
        default: {
            const std::int64_t b = stack[--top];
            std::int64_t& a = stack[top - 1];
            switch (s.op) {
            case Op::Equal:
                a = a == b;
                break;
            case Op::NotEqual:
                a = a != b;
                break;
            case Op::Less:
                a = a < b;
                break;
            case Op::LessEqual:
                a = a <= b;
                break;
            case Op::Greater:
                a = a > b;
                break;
            case Op::GreaterEqual:
                a = a >= b;
                break;
            case Op::And:
                a = a && b;
                break;
            default:
                a = a || b;
                break;
            }
        }
        }
    }
    return top == 1 && stack[0] != 0;
}

}  // namespace mixlo
