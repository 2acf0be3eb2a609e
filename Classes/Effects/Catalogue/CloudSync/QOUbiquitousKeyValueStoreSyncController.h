// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

class CloudKeyValueStore;
class FXPackManager;
class UserDefaults;

// Keeps the user's favourite effect types equal between the user defaults and
// the cloud key-value store, both ways, so they follow the user between the
// profiles sharing a cloud folder. The side that changed last wins; equal
// values are never written again, which stops the echo. A value from the
// cloud counts only when it is an array of at most kMaxFavorites effect types
// the catalogue offers; otherwise it is left out with one warning. Made at
// launch by the object factory. Main thread only: a defaults change made on
// another thread is handled on the main loop.
class QOUbiquitousKeyValueStoreSyncController : public Object {
    MIXLO_OBJECT(QOUbiquitousKeyValueStoreSyncController)
public:
    static constexpr std::size_t kMaxFavorites = 64;

    QOUbiquitousKeyValueStoreSyncController();  // the default store, the standard defaults, the shared catalogue
    QOUbiquitousKeyValueStoreSyncController(CloudKeyValueStore& store, UserDefaults& defaults,
                                            FXPackManager& catalogue);
    ~QOUbiquitousKeyValueStoreSyncController() override;

    // The user-default keys kept in step.
    static std::vector<std::string> syncedKeys();

    // Cloud to defaults, for the store's external-change notice.
    void updateKVStoreItems(const Notification& notification);

private:
    void setupObservers();
    void tearDownObservers();
    // Defaults to cloud, for a change of one synced key.
    void userDefaultChanged(const std::string& key);
    bool acceptsCloudValue(const std::string& key, const Value& value) const;

    CloudKeyValueStore& store_;
    UserDefaults& defaults_;
    FXPackManager& catalogue_;
    Ref<NotificationObserver> storeObserver_;
    std::vector<Ref<Observation>> defaultsObservations_;
};

}  // namespace mixlo
