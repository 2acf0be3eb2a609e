// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/Presets/BuiltInName.h"

namespace mixlo {

namespace {

std::string trimmed(const std::string& s, bool (*strip)(char)) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && strip(s[begin])) ++begin;
    while (end > begin && strip(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string builtInDisplayName(const std::string& fileName) { return trimmed(trimmed(fileName, isDigit), isSpace); }

}  // namespace mixlo
