// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Loading/MXTVinylAnimator.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTVinylAnimator, Object) {}

void MXTVinylAnimator::startAnimation() {
    if (stopped_) return;
    stopped_ = true;
    Ref<MXTVinylAnimator> keep(this);
    if (delegate_) delegate_->vinylAnimationDidStop(*this);
}

}  // namespace mixlo
