// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Bindings/MXModelChangeDispatcher.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXModelChangeDispatcher, Object) {}

MXModelChangeDispatcher::MXModelChangeDispatcher(Ref<Object> model, Object* handler, std::size_t capacity,
                                                 bool updateImmediatelyByDefault)
    : model_(std::move(model)), handler_(handler), updateImmediatelyByDefault_(updateImmediatelyByDefault) {
    bindings_.reserve(capacity);
}

MXModelChangeDispatcher::~MXModelChangeDispatcher() {
    for (auto& binding : bindings_)
        if (binding.observation) binding.observation->invalidate();
}

void MXModelChangeDispatcher::bind(std::string_view handlerKeyPath, std::string_view toModelKeyPath,
                                   std::string_view withPrefix, bool updateImmediately) {
    if (!model_) return;
    std::string prefix(withPrefix);
    Binding binding{prefix + std::string(handlerKeyPath), prefix + std::string(toModelKeyPath), nullptr};
    unsigned options = ObservingNew | (updateImmediately ? ObservingInitial : 0u);
    std::string target = binding.handlerKeyPath;
    // The block must not keep the dispatcher alive: the dispatcher owns the observation.
    binding.observation = model_->observe(binding.modelKeyPath, options,
                                          [this, target](const Change& change) { deliver(target, change.newValue); });
    bindings_.push_back(std::move(binding));
}

void MXModelChangeDispatcher::bind(std::string_view handlerKeyPath, std::string_view toModelKeyPath,
                                   std::string_view withPrefix) {
    bind(handlerKeyPath, toModelKeyPath, withPrefix, updateImmediatelyByDefault_);
}

void MXModelChangeDispatcher::bind(std::string_view handlerKeyPath, std::string_view toModelKeyPath) {
    bind(handlerKeyPath, toModelKeyPath, {}, updateImmediatelyByDefault_);
}

void MXModelChangeDispatcher::bindAction(std::string_view toModelKeyPath, std::string_view withPrefix,
                                         bool updateImmediately, Action action) {
    if (!model_ || !action) return;
    std::string prefix(withPrefix);
    Binding binding{{}, prefix + std::string(toModelKeyPath), nullptr};
    unsigned options = ObservingNew | (updateImmediately ? ObservingInitial : 0u);
    binding.observation =
        model_->observe(binding.modelKeyPath, options,
                        [action = std::move(action)](const Change& change) { action(change.newValue.orNil()); });
    bindings_.push_back(std::move(binding));
}

void MXModelChangeDispatcher::deliver(const std::string& handlerKeyPath, const Value& value) {
    Value passed = value.orNil();
    if (passed.isNil()) return;
    Ref<Object> handler = handler_.lock();
    if (!handler) return;
    // Resolved at each delivery: the handler's parts may have been replaced since binding.
    handler->setValueForKeyPath(passed, handlerKeyPath);
}

}  // namespace mixlo
