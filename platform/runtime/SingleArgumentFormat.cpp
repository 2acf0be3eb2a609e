// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/SingleArgumentFormat.h"

#include <cstdint>

namespace mixlo {

namespace {
// The length of the placeholder at the start of `rest` (which begins with
// "%"), or 0 when it is not one of the fillable forms.
std::size_t placeholderLength(std::string_view rest) {
    for (std::string_view form : {"%lu", "%ld", "%d", "%@"})
        if (rest.starts_with(form)) return form.size();
    return 0;
}

std::string filled(std::string_view placeholder, const Value& argument) {
    if (placeholder == "%@") return argument.description();
    if (placeholder == "%lu") return std::to_string(static_cast<std::uint64_t>(argument.int64Value()));
    if (placeholder == "%ld") return std::to_string(argument.int64Value());
    return std::to_string(argument.intValue());
}
}  // namespace

std::string formatWithSingleArgument(std::string_view format, const Value& argument) {
    std::string out;
    out.reserve(format.size() + 16);
    bool used = false;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out.push_back(format[i++]);
            continue;
        }
        std::string_view rest = format.substr(i);
        if (rest.starts_with("%%")) {
            out.push_back('%');
            i += 2;
            continue;
        }
        std::size_t length = used ? 0 : placeholderLength(rest);
        if (length == 0) {
            out.push_back('%');
            ++i;
            continue;
        }
        out += filled(rest.substr(0, length), argument);
        used = true;
        i += length;
    }
    return out;
}

}  // namespace mixlo
