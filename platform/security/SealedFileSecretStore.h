// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <string>

#include "platform/security/FileSecretStore.h"

namespace mixlo {

// The store used where no Secret Service answers: each secret sealed with
// XChaCha20-Poly1305 (libsodium) under a random key of this store, the key
// and the sealed records kept as private files (see FileSecretStore). The
// name of a secret is bound into its seal, so a record copied under another
// name, altered or sealed under another key is refused with a warning and
// counts as absent. The key lies beside the records: this keeps secrets out
// of plain sight (searches, logs, a copied record), not from the user's own
// processes.
class SealedFileSecretStore final : public SecretStore {
public:
    explicit SealedFileSecretStore(std::string folder);

    std::optional<std::string> get(const std::string& key) override;
    bool set(const std::string& key, const std::string& value) override;
    void erase(const std::string& key) override;

    // Whether `name` is one of the files this store keeps in its folder.
    static bool isOwnFileName(const std::string& name);

private:
    std::optional<std::string> sealingKey(bool create);

    FileSecretStore files_;
    std::mutex keyMutex_;  // one key made, however many threads store at once
};

}  // namespace mixlo
