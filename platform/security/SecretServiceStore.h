// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "platform/security/SecretStore.h"

namespace mixlo {

// Secrets kept by the desktop's Secret Service (its default collection)
// through libsecret. Each item carries the store's scope, so separate
// profiles keep separate secrets. Calls block until the service answers,
// which may show the desktop's unlock prompt; any thread.
class SecretServiceStore final : public SecretStore {
public:
    // A store when a session bus is already running (never one started for
    // this call) and a Secret Service on it has a default collection; else nothing.
    static std::unique_ptr<SecretServiceStore> open(std::string scope);

    std::optional<std::string> get(const std::string& key) override;
    bool set(const std::string& key, const std::string& value) override;
    void erase(const std::string& key) override;

private:
    explicit SecretServiceStore(std::string scope) : scope_(std::move(scope)) {}
    std::string scope_;
};

}  // namespace mixlo
