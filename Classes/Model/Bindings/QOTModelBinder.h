// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/runtime/Observation.h"
#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// One-way bindings from model key paths to keys of any object (controls,
// labels): the receiver's key gets the model value at once and on every
// change, through a transformer when one is given. Receivers are not retained.
class QOTModelBinder : public Object {
    MIXLO_OBJECT(QOTModelBinder)
public:
    explicit QOTModelBinder(Ref<Object> model);
    QOTModelBinder();  // bound to the shared DJ model
    ~QOTModelBinder() override;

    // The binder the application uses, bound to the shared DJ model.
    static Ref<QOTModelBinder> sharedInstance();

    // Binding a key that is bound already replaces its binding.
    void bindKey(Object& receiver, std::string_view key, std::string_view toModelKeyPath,
                 Ref<ValueTransformer> valueTransformer = nullptr);
    void unbindFromModelWithKey(Object& receiver, std::string_view key);
    bool isKeyBound(const Object& receiver, std::string_view key) const;

    const Ref<Object>& model() const { return model_; }

private:
    struct Binding {
        WeakRef<Object> receiver;
        std::string modelKeyPath;
        Ref<ValueTransformer> transformer;
        Ref<Observation> observation;
    };
    using BindingKey = std::pair<const Object*, std::string>;

    Ref<Object> model_;
    std::map<BindingKey, Binding> bindings_;
};

}  // namespace mixlo
