// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/MixerVideo.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MixerVideo, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("transition", [](MixerVideo& v) { return Value(v.transition()); });
}

Ref<VideoTransition> MixerVideo::transition() {
    if (!transition_) transition_ = make<VideoTransition>();
    return transition_;
}

}  // namespace mixlo
