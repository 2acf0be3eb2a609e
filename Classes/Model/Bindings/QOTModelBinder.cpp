// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Bindings/QOTModelBinder.h"

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Transformers/MXModelValueTransformer.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTModelBinder, Object) {
    builder.classOperation("sharedInstance", [] { return Value(sharedInstance()); });
}

QOTModelBinder::QOTModelBinder(Ref<Object> model) : model_(std::move(model)) {}

QOTModelBinder::QOTModelBinder() : QOTModelBinder(Ref<Object>(&currentModel())) {}

QOTModelBinder::~QOTModelBinder() {
    for (auto& [key, binding] : bindings_)
        if (binding.observation) binding.observation->invalidate();
}

Ref<QOTModelBinder> QOTModelBinder::sharedInstance() {
    return Ref<QOTModelBinder>(&SharedInstance<QOTModelBinder>::get());
}

void QOTModelBinder::bindKey(Object& receiver, std::string_view key, std::string_view toModelKeyPath,
                             Ref<ValueTransformer> valueTransformer) {
    unbindFromModelWithKey(receiver, key);
    if (!model_) return;
    Binding binding{WeakRef<Object>(&receiver), std::string(toModelKeyPath), std::move(valueTransformer), nullptr};
    WeakRef<Object> target = binding.receiver;
    Ref<ValueTransformer> transformer = binding.transformer;
    std::string receiverKey(key), modelKeyPath = binding.modelKeyPath;
    binding.observation =
        model_->observe(modelKeyPath, ObservingNew | ObservingInitial,
                        [target, transformer, receiverKey, modelKeyPath](const Change& change) {
                            Ref<Object> receiver = target.lock();
                            if (!receiver) return;
                            Value value = change.newValue.orNil();
                            if (auto* model = dynamic_cast<MXModelValueTransformer*>(transformer.get()))
                                value = model->transformedValue(value, modelKeyPath);
                            else if (transformer)
                                value = transformer->transformedValue(value);
                            receiver->setValueForKeyPath(value, receiverKey);
                        });
    bindings_[{&receiver, std::string(key)}] = std::move(binding);
}

void QOTModelBinder::unbindFromModelWithKey(Object& receiver, std::string_view key) {
    auto it = bindings_.find({&receiver, std::string(key)});
    if (it == bindings_.end()) return;
    if (it->second.observation) it->second.observation->invalidate();
    bindings_.erase(it);
}

bool QOTModelBinder::isKeyBound(const Object& receiver, std::string_view key) const {
    return bindings_.count({&receiver, std::string(key)}) > 0;
}

}  // namespace mixlo
