// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The classes that can be chosen by name at run time. Each library fills it
// through an explicit registration function.
class ClassRegistry {
public:
    static ClassRegistry& shared();

    void registerClass(const ClassInfo& info);
    // Takes the named class out again: a test that registers a class for one
    // case puts back the registry it found.
    void unregisterClass(std::string_view name);
    const ClassInfo* classNamed(std::string_view name) const;
    // Makes an object of the named class, or of `fallback` when the name is unknown.
    Ref<Object> create(std::string_view name, std::string_view fallback = {}) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, const ClassInfo*, std::less<>> classes_;
};

}  // namespace mixlo
