// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/runtime/Error.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// A value that arrives later: settled once, from any thread, with a value or
// an error. Continuations run on the main run loop, always after the call that
// added them returned, whether the promise had settled by then or not.
// Several values are fulfilled as one struct.
template <class T>
class Promise {
public:
    Promise() : state_(std::make_shared<State>()) {}

    static Promise fulfilled(T value) {
        Promise p;
        p.fulfil(std::move(value));
        return p;
    }
    static Promise rejected(Ref<Error> error) {
        Promise p;
        p.reject(std::move(error));
        return p;
    }

    // Both answer whether this call settled the promise; a later one is ignored.
    bool fulfil(T value) const { return settle(std::move(value), nullptr); }
    bool reject(Ref<Error> error) const { return settle(std::nullopt, std::move(error)); }

    bool isPending() const {
        std::lock_guard lock(state_->mutex);
        return !state_->settled;
    }

    const Promise& then(std::function<void(const T&)> block) const {
        addContinuation([block = std::move(block)](const State& s) {
            if (s.value) block(*s.value);
        });
        return *this;
    }
    const Promise& catchError(std::function<void(const Ref<Error>&)> block) const {
        addContinuation([block = std::move(block)](const State& s) {
            if (!s.value) block(s.error);
        });
        return *this;
    }
    const Promise& always(std::function<void()> block) const {
        addContinuation([block = std::move(block)](const State&) { block(); });
        return *this;
    }

private:
    struct State {
        mutable std::mutex mutex;
        bool settled = false;
        std::optional<T> value;
        Ref<Error> error;
        std::vector<std::function<void(const State&)>> continuations;
    };

    bool settle(std::optional<T> value, Ref<Error> error) const {
        std::vector<std::function<void(const State&)>> waiting;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->settled) return false;
            state_->settled = true;
            state_->value = std::move(value);
            state_->error = std::move(error);
            waiting.swap(state_->continuations);
        }
        for (auto& c : waiting) post(std::move(c));
        return true;
    }

    void addContinuation(std::function<void(const State&)> block) const {
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->settled) {
                state_->continuations.push_back(std::move(block));
                return;
            }
        }
        post(std::move(block));
    }

    void post(std::function<void(const State&)> block) const {
        // The state is only read after it settled, so no lock is needed there.
        RunLoop::main().dispatchAsync([state = state_, block = std::move(block)] { block(*state); });
    }

    std::shared_ptr<State> state_;
};

struct Nothing {};

}  // namespace mixlo
