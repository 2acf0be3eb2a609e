// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTResettingSlider.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// A resetting slider that draws its value as a bar (white at 0.2) growing
// from the middle of the track to the knob, as high as the knob less 2
// points above and below. Main thread only.
class MXTCenterTrackSlider : public MXTResettingSlider {
    MIXLO_OBJECT(MXTCenterTrackSlider)
public:
    MXTCenterTrackSlider() = default;
    ~MXTCenterTrackSlider() override;

    const Ref<Layer>& centerTrack() const { return centerTrack_; }

    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    Ref<Layer> centerTrack_;
    Ref<Observation> valueObservation_;
};

}  // namespace mixlo
