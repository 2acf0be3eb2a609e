// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/View.h"

namespace mixlo {

// A 2-pt bar (its height whatever its frame asks) filled from the left in
// the tint over a grey track, the fill as wide as the progress (0...1) is of
// the width. Animated changes take 0.25 s.
class ProgressView : public View {
    MIXLO_OBJECT(ProgressView)
public:
    static constexpr double kBarHeight = 2;
    static constexpr double kAnimationDuration = 0.25;

    ProgressView();
    explicit ProgressView(const Rect& frame);

    double progress() const { return progress_; }
    void setProgress(double progress) { setProgress(progress, false); }
    void setProgress(double progress, bool animated);  // clamped to 0...1

    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override { return {size.width, kBarHeight}; }
    void layoutSubviews() override;

private:
    void placeFill();
    double progress_ = 0;
    Ref<View> fill_;
};

}  // namespace mixlo
