// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/VideoTransition.h"

namespace mixlo {

// The mixer's video settings: its video transition, made on first use.
class MixerVideo : public ModelComponent {
    MIXLO_OBJECT(MixerVideo)
public:
    Ref<VideoTransition> transition();

private:
    Ref<VideoTransition> transition_;
};

}  // namespace mixlo
