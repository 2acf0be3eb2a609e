// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/security/DefaultSecretStore.h"

#include "platform/runtime/Log.h"
#include "platform/security/SealedFileSecretStore.h"
#include "platform/security/SecretServiceStore.h"

namespace mixlo {

SecretStoreTakingOver::SecretStoreTakingOver(std::unique_ptr<SecretStore> store, const std::string& folder)
    : store_(std::move(store)), plainFiles_(folder) {}

std::optional<std::string> SecretStoreTakingOver::get(const std::string& key) {
    if (auto value = store_->get(key)) return value;
    // The sealed store's own files share the folder and are never plain records.
    if (SealedFileSecretStore::isOwnFileName(key)) return std::nullopt;
    auto plain = plainFiles_.get(key);
    if (plain && store_->set(key, *plain)) {
        plainFiles_.erase(key);
        log("The secret %s was moved out of its plain file", key);
    }
    return plain;
}

bool SecretStoreTakingOver::set(const std::string& key, const std::string& value) {
    if (!store_->set(key, value)) return false;
    if (!SealedFileSecretStore::isOwnFileName(key)) plainFiles_.erase(key);
    return true;
}

void SecretStoreTakingOver::erase(const std::string& key) {
    store_->erase(key);
    if (!SealedFileSecretStore::isOwnFileName(key)) plainFiles_.erase(key);
}

std::shared_ptr<SecretStore> openDefaultSecretStore(const std::string& folder) {
    std::unique_ptr<SecretStore> store = SecretServiceStore::open(folder);
    if (!store) store = std::make_unique<SealedFileSecretStore>(folder);
    return std::make_shared<SecretStoreTakingOver>(std::move(store), folder);
}

}  // namespace mixlo
