// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Transaction.h"

#include <utility>
#include <vector>

#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Layer.h"

namespace mixlo {

void CompletionGroup::done(bool finished) {
    if (!finished) allFinished = false;
    if (--pending == 0 && closed) fire();
}

void CompletionGroup::close() {
    closed = true;
    if (pending == 0) fire();
}

void CompletionGroup::fire() {
    // Keep this group alive while its completion runs; it may drop the last owner.
    auto completionCopy = std::move(completion);
    auto parentCopy = std::move(parent);
    bool finished = allFinished;
    pending = -1;  // never again
    if (completionCopy) completionCopy(finished);
    if (parentCopy) parentCopy->done(finished);
}

namespace {

struct Frame {
    std::optional<double> duration;
    std::optional<TimingCurve> curve;
    std::optional<bool> disableActions;
    std::optional<ViewAnimationContext> viewAnimation;
    std::shared_ptr<CompletionGroup> group;
    bool implicit = false;
};

struct State {
    std::vector<Frame> stack;
    std::vector<std::pair<Ref<Layer>, Ref<BasicAnimation>>> uncommitted;
    bool implicitCommitPosted = false;
};

State& state() { return SharedInstance<State>::get(); }

void push(bool implicit) {
    Frame f;
    f.implicit = implicit;
    state().stack.push_back(std::move(f));
}

// The completion group of the transaction at `index`, made when first needed
// (most transactions, such as the implicit one of each frame, never wait for
// anything); each group counts in those of the transactions around it.
const std::shared_ptr<CompletionGroup>& groupAt(std::size_t index) {
    auto& stack = state().stack;
    if (!stack[index].group) {
        auto group = std::make_shared<CompletionGroup>();
        if (index > 0) {
            group->parent = groupAt(index - 1);
            group->parent->add();
        }
        stack[index].group = std::move(group);
    }
    return stack[index].group;
}

const std::shared_ptr<CompletionGroup>& currentGroup() { return groupAt(state().stack.size() - 1); }

template <class T, class Get>
std::optional<T> inherited(Get get) {
    auto& stack = state().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (auto v = get(*it)) return v;
    }
    return std::nullopt;
}

void pop() {
    auto& s = state();
    Frame f = std::move(s.stack.back());
    s.stack.pop_back();
    if (s.stack.empty()) {
        // The outermost commit starts everything added inside it at one time.
        double now = RunLoop::main().clock().now();
        auto started = std::move(s.uncommitted);
        s.uncommitted.clear();
        for (auto& [layer, animation] : started) {
            animation->startAfterCommit(now);
            layer->animationStarted();
        }
    }
    if (f.group) f.group->close();
}

}  // namespace

void Transaction::begin() { push(false); }

void Transaction::commit() {
    auto& s = state();
    if (s.stack.empty()) return;
    pop();
}

void Transaction::flush() {
    auto& s = state();
    if (s.stack.size() == 1 && s.stack.back().implicit) pop();
}

void Transaction::ensureOpen() {
    auto& s = state();
    if (!s.stack.empty()) return;
    push(true);
    if (!s.implicitCommitPosted) {
        s.implicitCommitPosted = true;
        RunLoop::main().dispatchAsync([] {
            state().implicitCommitPosted = false;
            flush();
        });
    }
}

bool Transaction::isOpen() { return !state().stack.empty(); }

double Transaction::animationDuration() {
    return inherited<double>([](const Frame& f) { return f.duration; }).value_or(0.25);
}
void Transaction::setAnimationDuration(double seconds) {
    ensureOpen();
    state().stack.back().duration = seconds;
}

TimingCurve Transaction::timingCurve() {
    return inherited<TimingCurve>([](const Frame& f) { return f.curve; }).value_or(TimingCurve::standard());
}
void Transaction::setTimingCurve(const TimingCurve& curve) {
    ensureOpen();
    state().stack.back().curve = curve;
}

bool Transaction::disableActions() {
    return inherited<bool>([](const Frame& f) { return f.disableActions; }).value_or(false);
}
void Transaction::setDisableActions(bool disable) {
    ensureOpen();
    state().stack.back().disableActions = disable;
}

void Transaction::setCompletion(std::function<void()> completion) {
    ensureOpen();
    currentGroup()->completion = [c = std::move(completion)](bool) {
        if (c) c();
    };
}

const ViewAnimationContext* Transaction::viewAnimation() {
    auto& stack = state().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->viewAnimation) return &*it->viewAnimation;
    }
    return nullptr;
}

void Transaction::beginViewAnimation(const ViewAnimationContext& context, std::function<void(bool)> completion) {
    push(false);
    state().stack.back().viewAnimation = context;
    currentGroup()->completion = std::move(completion);
}

void Transaction::addAnimation(const Ref<Layer>& layer, const Ref<BasicAnimation>& animation) {
    ensureOpen();
    auto& s = state();
    animation->group_ = currentGroup();
    animation->group_->add();
    s.uncommitted.emplace_back(layer, animation);
}

}  // namespace mixlo
