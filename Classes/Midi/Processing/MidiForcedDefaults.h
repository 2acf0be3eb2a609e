// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo {

// The user defaults that connected controllers force, as registered defaults
// (a value the user set explicitly still wins). Several controllers may force
// one key: the latest one's value holds while it is connected, and when the
// last one leaves, the registration that stood before the first comes back
// (or the key is unregistered when none stood). Main thread.
class MidiForcedDefaults {
public:
    static MidiForcedDefaults& shared();

    void install(const void* owner, const Dictionary& overrides);
    void remove(const void* owner);

private:
    struct Forced {
        Value registeredBefore;  // nil when the key had no registered value
        std::vector<std::pair<const void*, Value>> owners;
    };
    std::map<std::string, Forced, std::less<>> forced_;
};

}  // namespace mixlo
