// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/runtime/Ref.h"
#include "platform/ui/TimingCurve.h"

namespace mixlo {

class Layer;
class BasicAnimation;

// Counts the animations (and nested groups) a transaction added; runs its
// completion once all of them finished and the transaction committed.
struct CompletionGroup {
    std::function<void(bool finished)> completion;
    std::shared_ptr<CompletionGroup> parent;
    int pending = 0;
    bool closed = false;
    bool allFinished = true;
    void add() { ++pending; }
    void done(bool finished);
    void close();

private:
    void fire();
};

// What a view animation block asks of the changes made inside it.
struct ViewAnimationContext {
    double duration = 0;
    double delay = 0;
    TimingCurve curve = TimingCurve::easeInEaseOut();
    bool beginFromCurrentState = false;
};

// Groups layer changes: their implicit animations share a duration, curve and
// completion, and all start at the commit's time. Transactions nest; an unset
// value inherits from the enclosing one. The first change made outside any
// transaction opens an implicit one that commits at the end of the run-loop
// turn (or at the next frame, whichever comes first). Main thread only.
class Transaction {
public:
    static void begin();
    static void commit();
    // Commits the implicit transaction now, if it is the only one open.
    static void flush();

    static double animationDuration();  // 0.25 s unless set
    static void setAnimationDuration(double seconds);
    static TimingCurve timingCurve();  // the "default" curve unless set
    static void setTimingCurve(const TimingCurve& curve);
    static bool disableActions();
    static void setDisableActions(bool disable);
    // Runs once every animation added inside this transaction (nested ones
    // included) has finished; with none, at the commit.
    static void setCompletion(std::function<void()> completion);

    // For views: the innermost view animation block, if any.
    static const ViewAnimationContext* viewAnimation();
    static void beginViewAnimation(const ViewAnimationContext& context, std::function<void(bool)> completion);

    // For layers: opens the implicit transaction when none is open, records
    // an animation for its commit, and tells whether any is open.
    static void ensureOpen();
    static void addAnimation(const Ref<Layer>& layer, const Ref<BasicAnimation>& animation);
    static bool isOpen();
};

}  // namespace mixlo
