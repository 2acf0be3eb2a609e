// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/AttributedString.h"

#include <algorithm>

#include "platform/ui/Utf8.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(AttributedString, Object) { builder.mainThreadOnly().property("string", &AttributedString::string); }

Ref<AttributedString> AttributedString::withString(std::string_view text, TextAttributes attributes) {
    auto s = make<AttributedString>();
    s->append(text, std::move(attributes));
    return s;
}

void AttributedString::append(std::string_view text, TextAttributes attributes) {
    if (text.empty()) return;
    std::size_t start = text_.size();
    text_.append(validUtf8(text));
    runs_.push_back({start, text_.size() - start, std::move(attributes)});
}

const AttributedString::Run* AttributedString::runAt(std::size_t index) const {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                               [](std::size_t i, const Run& r) { return i < r.start + r.length; });
    return it == runs_.end() ? nullptr : &*it;
}

}  // namespace mixlo
