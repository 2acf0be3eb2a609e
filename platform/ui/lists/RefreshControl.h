// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"

namespace mixlo {

// Asks for fresh content when the content of the scroll view it sits in
// (as a subview, from the time it is in a window) is pulled down past its
// top and let go: a finger pull of 60 pt or more sends value changed once,
// the spinner turns in the 60 pt above the content, and the content stays
// lowered that much (the scroll view's top inset) until endRefreshing; the
// content then closes up over 0.3 s and the inset goes. Main thread only.
class RefreshControl : public Control {
    MIXLO_OBJECT(RefreshControl)
public:
    static constexpr double kHeight = 60;  // also the pull it takes
    static constexpr double kCollapseDuration = 0.3;

    RefreshControl();
    ~RefreshControl() override;

    bool isRefreshing() const { return refreshing_; }
    void endRefreshing();
    ActivityIndicator& spinner() const { return *spinner_; }

    void didMoveToWindow() override;

private:
    void attach(ScrollView& scrollView);
    void released(ScrollView& scrollView);
    void holdInset(ScrollView& scrollView);
    void releaseInset();

    Ref<ActivityIndicator> spinner_;
    WeakRef<ScrollView> scrollView_;
    bool refreshing_ = false;
    double heldInset_ = 0;  // what it added to the scroll view's top inset
    Ref<Timer> collapse_;
};

}  // namespace mixlo
