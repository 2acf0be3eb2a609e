// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "platform/security/FileSecretStore.h"

namespace mixlo {

// A store that takes over what earlier versions kept as plain private files
// in `folder`: a secret missing from `store` but found there is moved into
// `store` on first read, and the plain file is removed once `store` holds it.
// Storing or erasing a secret removes its plain file too, so an old copy
// never comes back.
class SecretStoreTakingOver final : public SecretStore {
public:
    SecretStoreTakingOver(std::unique_ptr<SecretStore> store, const std::string& folder);

    std::optional<std::string> get(const std::string& key) override;
    bool set(const std::string& key, const std::string& value) override;
    void erase(const std::string& key) override;

private:
    std::unique_ptr<SecretStore> store_;
    FileSecretStore plainFiles_;
};

// The secret store of a profile whose secrets folder is `folder`: the
// desktop's Secret Service when one answers, else sealed files in `folder`;
// either takes over plain records left in `folder`.
std::shared_ptr<SecretStore> openDefaultSecretStore(const std::string& folder);

}  // namespace mixlo
