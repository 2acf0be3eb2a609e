// SPDX-License-Identifier: GPL-3.0-or-later
// The transitions of View::transition. The flip is stepped by a timer on the
// run loop's clock: its angle follows a curve that no layer animation
// expresses. The cross-dissolve is plain opacity animation.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/View.h"

namespace mixlo {

namespace {

constexpr double kStepInterval = 1.0 / 60;

class FlipTransition;
// The flips under way, each kept until it stops.
struct Running {
    std::vector<Ref<FlipTransition>> list;
};

class FlipTransition : public Object {
public:
    Ref<View> from, to;
    AffineTransform fromTransform, toTransform;  // as they were before the flip
    double start = 0, duration = 0, startAngle = 0;
    TimingCurve curve;
    std::function<void(bool)> completion;
    Ref<Timer> timer;
    bool swapped = false;

    static std::vector<Ref<FlipTransition>>& running() { return SharedInstance<Running>::get().list; }

    double angleAt(double now) const {
        const double p = std::clamp((now - start) / duration, 0.0, 1.0);
        return startAngle + (std::numbers::pi - startAngle) * curve.valueAt(p);
    }
    void show(double angle) {
        Transaction::begin();
        Transaction::setDisableActions(true);
        if (!swapped && angle >= std::numbers::pi / 2) swap();
        const double width = std::fabs(std::cos(angle));
        if (swapped)
            to->setTransform(AffineTransform::scale(width, 1).concat(toTransform));
        else
            from->setTransform(AffineTransform::scale(width, 1).concat(fromTransform));
        Transaction::commit();
    }
    void swap() {
        swapped = true;
        from->setTransform(fromTransform);
        if (View* parent = from->superview()) {
            const auto& siblings = parent->subviews();
            const auto at = std::ranges::find(siblings, from) - siblings.begin();
            parent->insertSubview(to, static_cast<std::size_t>(at));
            from->removeFromSuperview();
        }
    }
    // Leaves the views as they show now; `finished` when it reached its end.
    void stop(bool finished) {
        Ref<FlipTransition> keep(this);
        if (timer) timer->invalidate();
        timer = nullptr;
        std::erase(running(), keep);
        if (auto done = std::move(completion)) done(finished);
    }
};

// The flip whose shown view is `view`, if any.
Ref<FlipTransition> flipShowing(const View* view) {
    for (const auto& t : FlipTransition::running())
        if ((t->swapped ? t->to : t->from).get() == view) return t;
    return nullptr;
}

TimingCurve curveOf(unsigned options) {
    switch (options & (3u << 16)) {
    case ViewAnimationCurveEaseIn:
        return TimingCurve::easeIn();
    case ViewAnimationCurveEaseOut:
        return TimingCurve::easeOut();
    case ViewAnimationCurveLinear:
        return TimingCurve::linear();
    default:
        return TimingCurve::easeInEaseOut();
    }
}

// The dissolve is two opacity animations, so a frame drawn at any moment
// shows the exact blend; `to` stands just above `from` throughout.
void crossDissolve(View* from, const Ref<View>& to, double duration, unsigned options,
                   std::function<void(bool)> completion) {
    View* parent = from->superview();
    const auto& siblings = parent->subviews();
    const auto at = std::ranges::find(siblings, from, &Ref<View>::get) - siblings.begin();
    const double fromAlpha = from->alpha(), toAlpha = to->alpha();
    Transaction::begin();
    Transaction::setDisableActions(true);
    parent->insertSubview(to, static_cast<std::size_t>(at + 1));
    to->setAlpha(0);
    Transaction::commit();
    Ref<View> old(from);
    View::animate(
        duration, 0, options & (3u << 16),
        [&] {
            from->setAlpha(0);
            to->setAlpha(toAlpha);
        },
        [old, fromAlpha, completion = std::move(completion)](bool finished) {
            old->removeFromSuperview();
            Transaction::begin();
            Transaction::setDisableActions(true);
            old->setAlpha(fromAlpha);
            Transaction::commit();
            if (completion) completion(finished);
        });
}

}  // namespace

void View::transition(View* from, const Ref<View>& to, double duration, unsigned options,
                      std::function<void(bool)> completion) {
    if (!from || !to || !from->superview() || from == to.get()) return;
    if ((options & (7u << 20)) == ViewAnimationTransitionCrossDissolve) {
        crossDissolve(from, to, duration, options, std::move(completion));
        return;
    }
    auto flip = make<FlipTransition>();
    flip->from = Ref<View>(from);
    flip->to = to;
    flip->fromTransform = from->transform();
    flip->toTransform = to->transform();
    if (Ref<FlipTransition> earlier = flipShowing(from)) {
        // `from` is that one's shown view: its transform before the flip is the one to keep.
        flip->fromTransform = earlier->swapped ? earlier->toTransform : earlier->fromTransform;
        const double angle = earlier->angleAt(RunLoop::main().clock().now());
        earlier->stop(false);
        if (options & ViewAnimationBeginFromCurrentState)
            flip->startAngle = earlier->swapped ? std::numbers::pi - angle : angle;
        else
            from->setTransform(flip->fromTransform);
    }
    flip->completion = std::move(completion);
    if (duration <= 0) {
        flip->swap();
        flip->stop(true);
        return;
    }
    flip->duration = duration;
    flip->curve = curveOf(options);
    flip->start = RunLoop::main().clock().now();
    FlipTransition::running().push_back(flip);
    flip->show(flip->startAngle);
    flip->timer = Timer::scheduledTimer(kStepInterval, true, [flip = flip.get()](Timer&) {
        Ref<FlipTransition> keep(flip);
        const double now = RunLoop::main().clock().now();
        flip->show(flip->angleAt(now));
        if (now >= flip->start + flip->duration) {
            flip->to->setTransform(flip->toTransform);
            flip->stop(true);
        }
    });
}

}  // namespace mixlo
