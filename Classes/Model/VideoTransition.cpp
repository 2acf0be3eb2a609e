// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/VideoTransition.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(VideoTransition, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("type", &VideoTransition::type, &VideoTransition::setType);
}

const std::vector<std::int32_t>& VideoTransition::availableTypes() {
    static const std::vector<std::int32_t> types = {0, 7, 3, 5, 4, 6, 2};
    return types;
}

void VideoTransition::nextType() {
    const auto& types = availableTypes();
    auto it = std::find(types.begin(), types.end(), type_);
    if (it == types.end() || std::next(it) == types.end())
        setType(types.front());
    else
        setType(*std::next(it));
}

void VideoTransition::prevType() {
    const auto& types = availableTypes();
    auto it = std::find(types.begin(), types.end(), type_);
    if (it == types.end())
        setType(types.front());
    else
        setType(it == types.begin() ? types.back() : *std::prev(it));
}

}  // namespace mixlo
