// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// Passes model changes on to a handler (the audio engine's side) by key path:
// each bound model key path, when it changes, sets the handler's key path to
// the new value. nil and the null object are never passed on (an action
// binding receives them as nil). The handler is
// not retained; observation ends when the dispatcher goes.
class MXModelChangeDispatcher : public Object {
    MIXLO_OBJECT(MXModelChangeDispatcher)
public:
    MXModelChangeDispatcher(Ref<Object> model, Object* handler, std::size_t capacity, bool updateImmediatelyByDefault);
    ~MXModelChangeDispatcher() override;

    // The prefix (when not empty) goes in front of both key paths. With
    // updateImmediately the model's current value is passed on while binding.
    void bind(std::string_view handlerKeyPath, std::string_view toModelKeyPath, std::string_view withPrefix,
              bool updateImmediately);
    void bind(std::string_view handlerKeyPath, std::string_view toModelKeyPath, std::string_view withPrefix);
    void bind(std::string_view handlerKeyPath, std::string_view toModelKeyPath);

    // Calls `action` with every new value of the model key path (after the
    // prefix), nil and the null object included (both passed as nil): for a
    // value whose clearing must reach the engine.
    using Action = std::function<void(const Value&)>;
    void bindAction(std::string_view toModelKeyPath, std::string_view withPrefix, bool updateImmediately,
                    Action action);

    std::size_t bindingCount() const { return bindings_.size(); }

private:
    void deliver(const std::string& handlerKeyPath, const Value& value);

    struct Binding {
        std::string handlerKeyPath;
        std::string modelKeyPath;
        Ref<Observation> observation;
    };
    Ref<Object> model_;
    WeakRef<Object> handler_;
    bool updateImmediatelyByDefault_ = false;
    std::vector<Binding> bindings_;
};

}  // namespace mixlo
