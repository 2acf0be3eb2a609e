// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/security/SealedFileSecretStore.h"

#include <sodium.h>

#include <cstdlib>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

constexpr const char* kKeyFile = "sealing.key";
constexpr const char* kRecordSuffix = ".sealed";
constexpr std::size_t kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

void initialiseSodium() {
    // Safe to call from any thread and more than once; fails only without a random source.
    if (sodium_init() < 0) std::abort();
}

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

SealedFileSecretStore::SealedFileSecretStore(std::string folder) : files_(std::move(folder)) { initialiseSodium(); }

bool SealedFileSecretStore::isOwnFileName(const std::string& name) {
    const std::string suffix = kRecordSuffix;
    return name == kKeyFile ||
           (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
}

std::optional<std::string> SealedFileSecretStore::sealingKey(bool create) {
    std::lock_guard lock(keyMutex_);
    if (auto key = files_.get(kKeyFile)) {
        if (key->size() == kKeySize) return key;
        log("Warning: the sealing key in %s is refused: it has the wrong size", files_.folder());
        return std::nullopt;
    }
    if (!create) return std::nullopt;
    std::string key(kKeySize, '\0');
    crypto_aead_xchacha20poly1305_ietf_keygen(bytes(key));
    const bool stored = files_.set(kKeyFile, key);
    if (!stored) return std::nullopt;
    return key;
}

std::optional<std::string> SealedFileSecretStore::get(const std::string& key) {
    const auto record = files_.get(key + kRecordSuffix);
    if (!record) return std::nullopt;
    const auto sealingKey = this->sealingKey(false);
    std::string value;
    if (sealingKey && record->size() >= kNonceSize + kTagSize) {
        value.resize(record->size() - kNonceSize - kTagSize);
        unsigned long long length = 0;
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(bytes(value), &length, nullptr, bytes(*record) + kNonceSize,
                                                       record->size() - kNonceSize, bytes(key), key.size(),
                                                       bytes(*record), bytes(*sealingKey)) == 0)
            return value;
    }
    log("Warning: the secret %s is refused: its seal does not open", key);
    return std::nullopt;
}

bool SealedFileSecretStore::set(const std::string& key, const std::string& value) {
    if (key.empty()) return false;
    const auto sealingKey = this->sealingKey(true);
    if (!sealingKey) return false;
    std::string record(kNonceSize + value.size() + kTagSize, '\0');
    randombytes_buf(bytes(record), kNonceSize);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(bytes(record) + kNonceSize, &length, bytes(value), value.size(),
                                               bytes(key), key.size(), nullptr, bytes(record), bytes(*sealingKey));
    return files_.set(key + kRecordSuffix, record);
}

void SealedFileSecretStore::erase(const std::string& key) { files_.erase(key + kRecordSuffix); }

}  // namespace mixlo
