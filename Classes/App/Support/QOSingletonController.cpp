// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/QOSingletonController.h"

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

QOSingletonController& QOSingletonController::shared() { return SharedInstance<QOSingletonController>::get(); }

Ref<Object> QOSingletonController::sharedInstanceForClassWithName(std::string_view name) {
    // Recursive: a shared instance may ask for others while it is made.
    std::lock_guard lock(mutex_);
    if (auto it = instances_.find(name); it != instances_.end()) return it->second;
    const ClassInfo* info = ClassRegistry::shared().classNamed(name);
    if (!info) return nullptr;
    Ref<Object> instance;
    if (const ClassInfo::ClassOperation* op = info->classOperation("sharedInstance"))
        instance = Ref<Object>((*op)().object());
    if (!instance) instance = info->create();
    if (instance) instances_[std::string(name)] = instance;
    return instance;
}

void QOSingletonController::registerSharedInstance(Ref<Object> instance, std::string_view forClass) {
    std::lock_guard lock(mutex_);
    if (instance)
        instances_[std::string(forClass)] = std::move(instance);
    else if (auto it = instances_.find(forClass); it != instances_.end())
        instances_.erase(it);
}

void QOSingletonController::registerSharedInstance(Ref<Object> instance, const ClassInfo& forClass) {
    registerSharedInstance(std::move(instance), forClass.name());
}

Ref<Object> QOSingletonController::registeredInstance(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = instances_.find(name);
    return it == instances_.end() ? nullptr : it->second;
}

}  // namespace mixlo
