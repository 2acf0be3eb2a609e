// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Model/ModelComponent.h"

namespace mixlo {

// The mixer's choice of video transition, a type number stepped through a
// fixed list; what a number looks like belongs to a video renderer.
class VideoTransition : public ModelComponent {
    MIXLO_OBJECT(VideoTransition)
public:
    static const std::vector<std::int32_t>& availableTypes();

    std::int32_t type() const { return type_; }
    void setType(std::int32_t v) { setAndNotify(type_, v, "type"); }
    // Wrapping; a type not in the list steps to the first.
    void nextType();
    void prevType();

private:
    std::int32_t type_ = 0;
};

}  // namespace mixlo
