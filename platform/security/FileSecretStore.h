// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/security/SecretStore.h"

namespace mixlo {

// One file per key in a folder only the user may enter (0700), each file
// readable by the user alone (0600 from its creation). This guards against
// other users, logs, backups and synced folders; like an unlocked keyring, not
// against the user's own processes. A file or folder with wider modes, another
// owner, or that is not a plain file or folder is refused with a warning and
// counts as absent. Keys are plain names ([A-Za-z0-9._-], no leading dot).
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(std::string folder);

    // `$XDG_STATE_HOME/mixlo/secrets`, or `MIXLO_HOME/secrets`.
    static std::string defaultFolder();

    std::optional<std::string> get(const std::string& key) override;
    bool set(const std::string& key, const std::string& value) override;
    void erase(const std::string& key) override;

    const std::string& folder() const { return folder_; }

private:
    bool folderIsSafe(bool create);
    std::string folder_;
};

}  // namespace mixlo
