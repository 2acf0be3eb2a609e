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

private:
    mutable std::recursive_mutex mutex_;
    std::map<std::string, Ref<Object>, std::less<>> instances_;
};

}  // namespace mixlo
