// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/ClassRegistry.h"

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

ClassRegistry& ClassRegistry::shared() { return SharedInstance<ClassRegistry>::get(); }

void ClassRegistry::registerClass(const ClassInfo& info) {
    std::lock_guard lock(mutex_);
    classes_[info.name()] = &info;
}

void ClassRegistry::unregisterClass(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (auto it = classes_.find(name); it != classes_.end()) classes_.erase(it);
}

const ClassInfo* ClassRegistry::classNamed(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

Ref<Object> ClassRegistry::create(std::string_view name, std::string_view fallback) const {
    const ClassInfo* info = classNamed(name);
    if (!info && !fallback.empty()) info = classNamed(fallback);
    return info ? info->create() : nullptr;
}

}  // namespace mixlo
