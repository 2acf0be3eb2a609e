// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The shared instances of the application, by class name.
class QOSingletonController {
public:
    static QOSingletonController& shared();

    // The registered instance; else the class's "sharedInstance" class
    // operation; else a new instance. Registered under the name. Null when
    // no class of that name is part of the build.
    Ref<Object> sharedInstanceForClassWithName(std::string_view name);
    void registerSharedInstance(Ref<Object> instance, std::string_view forClass);
    void registerSharedInstance(Ref<Object> instance, const ClassInfo& forClass);
    // Only what is registered already; creates nothing.
    Ref<Object> registeredInstance(std::string_view name) const;
    // The registered instance of T, made with its default constructor and
    // registered under T's class name on first use.
    template <class T>
    Ref<T> sharedInstanceOf() {
        std::lock_guard lock(mutex_);
        Ref<T> instance(dynamic_cast<T*>(registeredInstance(T::staticClassInfo().name()).get()));
        if (!instance) {
            instance = make<T>();
            registerSharedInstance(instance, T::staticClassInfo());
        }
        return instance;
    }

private:
    mutable std::recursive_mutex mutex_;
    std::map<std::string, Ref<Object>, std::less<>> instances_;
};

}  // namespace mixlo
