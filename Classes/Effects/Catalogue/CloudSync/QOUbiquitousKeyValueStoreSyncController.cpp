// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Catalogue/CloudSync/QOUbiquitousKeyValueStoreSyncController.h"

#include <algorithm>

#include "Classes/Effects/Catalogue/FXPackManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/storage/CloudKeyValueStore.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOUbiquitousKeyValueStoreSyncController, Object) {}

QOUbiquitousKeyValueStoreSyncController::QOUbiquitousKeyValueStoreSyncController()
    : QOUbiquitousKeyValueStoreSyncController(CloudKeyValueStore::defaultStore(), UserDefaults::standard(),
                                              FXPackManager::sharedInstance()) {}

QOUbiquitousKeyValueStoreSyncController::QOUbiquitousKeyValueStoreSyncController(CloudKeyValueStore& store,
                                                                                 UserDefaults& defaults,
                                                                                 FXPackManager& catalogue)
    : store_(store), defaults_(defaults), catalogue_(catalogue) {
    setupObservers();
    // Values changed elsewhere arrive with the first read.
    store_.synchronize();
}

QOUbiquitousKeyValueStoreSyncController::~QOUbiquitousKeyValueStoreSyncController() { tearDownObservers(); }

std::vector<std::string> QOUbiquitousKeyValueStoreSyncController::syncedKeys() { return {kFXPackManagerFavoritesKey}; }

void QOUbiquitousKeyValueStoreSyncController::setupObservers() {
    WeakRef<QOUbiquitousKeyValueStoreSyncController> weak(this);
    storeObserver_ = NotificationCenter::defaultCenter().addObserver(kCloudKeyValueStoreDidChangeExternallyNotification,
                                                                     &store_, [weak](const Notification& notification) {
                                                                         if (auto self = weak.lock())
                                                                             self->updateKVStoreItems(notification);
                                                                     });
    for (const std::string& key : syncedKeys()) {
        defaultsObservations_.push_back(defaults_.observe(key, 0, [weak, key](const Change&) {
            if (isMainThread()) {
                if (auto self = weak.lock()) self->userDefaultChanged(key);
                return;
            }
            RunLoop::main().dispatchAsync([weak, key] {
                if (auto self = weak.lock()) self->userDefaultChanged(key);
            });
        }));
    }
}

void QOUbiquitousKeyValueStoreSyncController::tearDownObservers() {
    storeObserver_ = nullptr;
    for (const Ref<Observation>& observation : defaultsObservations_) observation->invalidate();
    defaultsObservations_.clear();
}

void QOUbiquitousKeyValueStoreSyncController::updateKVStoreItems(const Notification& notification) {
    const Value* reason = notification.userInfo.find(kCloudKeyValueStoreChangeReasonKey);
    if (!reason || !reason->isNumber()) return;
    const auto code = static_cast<CloudKeyValueStoreChangeReason>(reason->int64Value());
    // Over-quota and account changes bring no value to take.
    if (code != CloudKeyValueStoreChangeReason::ServerChange && code != CloudKeyValueStoreChangeReason::InitialSync)
        return;
    const std::vector<std::string> synced = syncedKeys();
    const Value keys = notification.userInfo.get(kCloudKeyValueStoreChangedKeysKey);
    if (keys.kind() != Value::Kind::Array) return;
    for (const Value& changed : keys.arrayValue()) {
        const std::string key = changed.stringValue();
        if (std::find(synced.begin(), synced.end(), key) == synced.end()) continue;
        const Value cloud = store_.objectForKey(key);
        if (cloud.isNil()) {
            defaults_.removeObject(key);
            continue;
        }
        if (!acceptsCloudValue(key, cloud)) continue;
        if (defaults_.objectForKey(key) != cloud) defaults_.setObject(cloud, key);
    }
}

bool QOUbiquitousKeyValueStoreSyncController::acceptsCloudValue(const std::string& key, const Value& value) const {
    bool acceptable = value.kind() == Value::Kind::Array && value.arrayValue().size() <= kMaxFavorites;
    if (acceptable) {
        const Array offered = catalogue_.availableTypes();
        for (const Value& type : value.arrayValue()) {
            if (type.kind() != Value::Kind::String ||
                std::find(offered.begin(), offered.end(), type) == offered.end()) {
                acceptable = false;
                break;
            }
        }
    }
    if (!acceptable)
        log("Warning: the cloud's \"%@\" is not a list of at most %@ known effect types; it is left out", key,
            std::to_string(kMaxFavorites));
    return acceptable;
}

void QOUbiquitousKeyValueStoreSyncController::userDefaultChanged(const std::string& key) {
    const Value local = defaults_.objectForKey(key);
    const Value cloud = store_.objectForKey(key);
    if (local.isNil()) {
        store_.removeObjectForKey(key);
        return;
    }
    // A registered value showing once the user's is gone is no choice of the
    // user's: it must not fill a cloud key that another profile removed.
    if (cloud.isNil() && local == defaults_.registeredValue(key)) return;
    if (cloud != local) store_.setObject(local, key);
}

}  // namespace mixlo
