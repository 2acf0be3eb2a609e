// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/ClassRegistry.h"

namespace mixlo::test {

// Classes registered for one test case only: the registry lives as long as
// the process, and code that looks a class up by name (to decide which
// screens or sources the build has) must find in the next case what it found
// before this one. Each name gets back the class it held, or none.
class ScopedClassRegistration {
public:
    ScopedClassRegistration() = default;
    ScopedClassRegistration(const ScopedClassRegistration&) = delete;
    ScopedClassRegistration& operator=(const ScopedClassRegistration&) = delete;
    ~ScopedClassRegistration() {
        ClassRegistry& registry = ClassRegistry::shared();
        for (auto it = previous_.rbegin(); it != previous_.rend(); ++it)
            it->second ? registry.registerClass(*it->second) : registry.unregisterClass(it->first);
    }

    void add(const ClassInfo& info) {
        ClassRegistry& registry = ClassRegistry::shared();
        previous_.emplace_back(info.name(), registry.classNamed(info.name()));
        registry.registerClass(info);
    }

private:
    std::vector<std::pair<std::string, const ClassInfo*>> previous_;
};

}  // namespace mixlo::test
