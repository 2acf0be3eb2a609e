// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/RefreshControl.h"

#include "platform/ui/ScrollAxisMotion.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(RefreshControl, Control) {
    builder.mainThreadOnly().property("refreshing", &RefreshControl::isRefreshing);
}

RefreshControl::RefreshControl() : spinner_(make<ActivityIndicator>()) {
    View::setFrame({0, -kHeight, 320, kHeight});
    setAutoresizingMask(AutoresizingFlexibleWidth);
    Size size = spinner_->sizeThatFits({});
    spinner_->setFrame({(320 - size.width) / 2, (kHeight - size.height) / 2, size.width, size.height});
    spinner_->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin);
    addSubview(spinner_);
}

RefreshControl::~RefreshControl() {
    if (collapse_) collapse_->invalidate();
}

void RefreshControl::didMoveToWindow() {
    auto* scrollView = dynamic_cast<ScrollView*>(superview());
    if (window() && scrollView && scrollView != scrollView_.lock().get()) attach(*scrollView);
}

void RefreshControl::attach(ScrollView& scrollView) {
    scrollView_ = &scrollView;
    // Just above the content, as wide as the scroll view.
    setFrame({0, -kHeight, scrollView.bounds().size.width, kHeight});
    // Runs after the scroll view's own handling of the lift.
    WeakRef<RefreshControl> weak(this);
    WeakRef<ScrollView> owner(&scrollView);
    scrollView.panGestureRecognizer().addAction([weak, owner](GestureRecognizer& r) {
        Ref<RefreshControl> self = weak.lock();
        Ref<ScrollView> view = owner.lock();
        if (!self || !view || self->scrollView_.lock().get() != view.get() || r.state() != GestureState::Ended) return;
        self->released(*view);
    });
}

void RefreshControl::released(ScrollView& scrollView) {
    if (refreshing_ || !isEnabled()) return;
    // How far the finger pulled beyond the top, undoing the rubber band.
    double top = -scrollView.contentInset().top;
    double pulled = (top - scrollView.contentOffset().y) / scrolling::kRubberBand;
    if (pulled < kHeight) return;
    refreshing_ = true;
    holdInset(scrollView);
    spinner_->startAnimating();
    // The content comes to rest with the spinner in full view.
    scrollView.setContentOffset({scrollView.contentOffset().x, -scrollView.contentInset().top}, true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void RefreshControl::holdInset(ScrollView& scrollView) {
    if (collapse_) {
        collapse_->invalidate();
        collapse_ = nullptr;
    }
    if (heldInset_ > 0) return;
    EdgeInsets inset = scrollView.contentInset();
    inset.top += kHeight;
    heldInset_ = kHeight;
    scrollView.setContentInset(inset);
}

void RefreshControl::endRefreshing() {
    if (!refreshing_) return;
    refreshing_ = false;
    spinner_->stopAnimating();
    Ref<ScrollView> scrollView = scrollView_.lock();
    if (!scrollView) return;
    double top = -(scrollView->contentInset().top - heldInset_);
    Point offset = scrollView->contentOffset();
    if (offset.y >= top) {
        releaseInset();  // scrolled on: nothing shows the space
        return;
    }
    scrollView->setContentOffset({offset.x, top}, true);
    WeakRef<RefreshControl> weak(this);
    collapse_ = RunLoop::main().performAfterDelay(kCollapseDuration, [weak] {
        if (Ref<RefreshControl> self = weak.lock()) {
            self->collapse_ = nullptr;
            self->releaseInset();
        }
    });
}

void RefreshControl::releaseInset() {
    Ref<ScrollView> scrollView = scrollView_.lock();
    if (!scrollView || heldInset_ == 0) return;
    EdgeInsets inset = scrollView->contentInset();
    inset.top -= heldInset_;
    heldInset_ = 0;
    scrollView->setContentInset(inset);
}

}  // namespace mixlo
