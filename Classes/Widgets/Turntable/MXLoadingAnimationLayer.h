// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Layer.h"

namespace mixlo {

// The spinner over a record while its track is prepared: 24 grey spokes
// drawn once, turned 15° every 0.04 s while shown (one turn in 0.96 s). Its
// timer holds it weakly and stops once the layer is hidden, gone, or no
// longer in a tree that is shown. Main thread only.
class MXLoadingAnimationLayer final : public Layer {
    MIXLO_OBJECT(MXLoadingAnimationLayer)
public:
    MXLoadingAnimationLayer();
    ~MXLoadingAnimationLayer() override;

    // Showing restarts at step 12 and steps to 13 at once; hiding stops.
    void setHidden(bool hidden) override;
    bool isRunning() const { return timer_ && timer_->isValid(); }
    std::int32_t position() const { return position_; }
    void advancePosition();
    void drawInContext(cairo_t* cr) override;

private:
    Ref<Timer> timer_;
    std::int32_t position_ = 0;
    bool viewInitialised_ = false;
};

}  // namespace mixlo
