// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/ValueTransformer.h"

#include <map>
#include <mutex>

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
struct TransformerTable {
    std::mutex mutex;
    std::map<std::string, Ref<ValueTransformer>, std::less<>> byName;
};
TransformerTable& table() { return SharedInstance<TransformerTable>::get(); }
}  // namespace

MIXLO_DEFINE_CLASS(ValueTransformer, Object) {}

Value ValueTransformer::reverseTransformedValue(const Value&) const { return Value(); }

Ref<ValueTransformer> ValueTransformer::registered(std::string_view name) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

Ref<ValueTransformer> ValueTransformer::registerIfAbsent(Ref<ValueTransformer> transformer, std::string_view name) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto [it, inserted] = t.byName.emplace(std::string(name), transformer);
    return it->second;
}

void ValueTransformer::setValueTransformer(Ref<ValueTransformer> transformer, std::string_view name) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (transformer)
        t.byName[std::string(name)] = std::move(transformer);
    else if (auto it = t.byName.find(name); it != t.byName.end())
        t.byName.erase(it);
}

Ref<ValueTransformer> ValueTransformer::valueTransformerForName(std::string_view name) {
    if (Ref<ValueTransformer> existing = registered(name)) return existing;
    const ClassInfo* info = ClassRegistry::shared().classNamed(name);
    if (!info || !info->isSubclassOf(staticClassInfo())) return nullptr;
    Ref<ValueTransformer> made(dynamic_cast<ValueTransformer*>(info->create().get()));
    if (!made) return nullptr;
    return registerIfAbsent(made, name);
}

}  // namespace mixlo
