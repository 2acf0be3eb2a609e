// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// One-way bindings of any object's keys to DJ-model key paths, through the
// application's shared model binder.
void bindKey(Object& receiver, std::string_view key, std::string_view toModelKeyPath);
void bindKey(Object& receiver, std::string_view key, std::string_view toModelKeyPath,
             Ref<ValueTransformer> valueTransformer);
// The transformer registered under the name; an unknown name binds without one.
void bindKey(Object& receiver, std::string_view key, std::string_view toModelKeyPath,
             std::string_view valueTransformerName);
void unbindFromModelWithKey(Object& receiver, std::string_view key);

}  // namespace mixlo
