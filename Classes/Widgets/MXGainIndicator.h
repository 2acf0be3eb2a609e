// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/View.h"

namespace mixlo {

// A thin vertical indicator of a value around a centre (0 bottom, 0.5
// centre, 1 top): a bar from the centre line to the value and a marker at
// it, both jumping without animation. The layers are built when it is
// loaded, for the width it has then. Main thread only.
class MXGainIndicator : public View {
    MIXLO_OBJECT(MXGainIndicator)
public:
    MXGainIndicator() = default;

    float value() const { return value_; }
    void setValue(float value);
    const Ref<Layer>& trackLayer() const { return track_; }
    const Ref<Layer>& thumbLayer() const { return thumb_; }

    void awakeFromNib() override;

private:
    float value_ = 0;
    Ref<Layer> track_, thumb_;
};

}  // namespace mixlo
