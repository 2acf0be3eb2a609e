// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Processing/MidiForcedDefaults.h"

#include <algorithm>

#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MidiForcedDefaults& MidiForcedDefaults::shared() { return SharedInstance<MidiForcedDefaults>::get(); }

void MidiForcedDefaults::install(const void* owner, const Dictionary& overrides) {
    UserDefaults& defaults = UserDefaults::standard();
    for (const auto& [key, value] : overrides) {
        Forced& forced = forced_[key];
        if (forced.owners.empty()) forced.registeredBefore = defaults.registeredValue(key);
        forced.owners.emplace_back(owner, value);
        defaults.registerDefaults(Dictionary{{key, value}});
    }
}

void MidiForcedDefaults::remove(const void* owner) {
    UserDefaults& defaults = UserDefaults::standard();
    for (auto it = forced_.begin(); it != forced_.end();) {
        auto& owners = it->second.owners;
        const auto before = owners.size();
        std::erase_if(owners, [owner](const auto& entry) { return entry.first == owner; });
        if (owners.size() == before) {
            ++it;
        } else if (!owners.empty()) {
            defaults.registerDefaults(Dictionary{{it->first, owners.back().second}});
            ++it;
        } else {
            if (it->second.registeredBefore.isNil())
                defaults.unregisterDefault(it->first);
            else
                defaults.registerDefaults(Dictionary{{it->first, it->second.registeredBefore}});
            it = forced_.erase(it);
        }
    }
}

}  // namespace mixlo
