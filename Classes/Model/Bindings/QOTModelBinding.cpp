// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Bindings/QOTModelBinding.h"

#include "Classes/Model/Bindings/QOTModelBinder.h"

namespace mixlo {

void bindKey(Object& receiver, std::string_view key, std::string_view toModelKeyPath) {
    QOTModelBinder::sharedInstance()->bindKey(receiver, key, toModelKeyPath);
}

void bindKey(Object& receiver, std::string_view key, std::string_view toModelKeyPath,
             Ref<ValueTransformer> valueTransformer) {
    QOTModelBinder::sharedInstance()->bindKey(receiver, key, toModelKeyPath, std::move(valueTransformer));
}

void bindKey(Object& receiver, std::string_view key, std::string_view toModelKeyPath,
             std::string_view valueTransformerName) {
    QOTModelBinder::sharedInstance()->bindKey(receiver, key, toModelKeyPath,
                                              ValueTransformer::valueTransformerForName(valueTransformerName));
}

void unbindFromModelWithKey(Object& receiver, std::string_view key) {
    QOTModelBinder::sharedInstance()->unbindFromModelWithKey(receiver, key);
}

}  // namespace mixlo
