// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Error.h"

namespace mixlo {

// The raw 32-byte HMAC-SHA256 of `message` under `key`.
std::string hmacSha256(std::string_view key, std::string_view message);

// The raw 32-byte SHA-256 of `bytes`.
std::string sha256(std::string_view bytes);
// Lower-case hexadecimal of `bytes`.
std::string hexString(std::string_view bytes);

// Standard alphabet, "=" padding, no line breaks.
std::string base64Encode(std::string_view bytes);
// Nothing for text that is not canonical Base64 of that form.
std::optional<std::string> base64Decode(std::string_view text);

// Bytes from the system's cryptographic random source; aborts when it fails,
// since nothing that asks for them can go on safely without.
std::string randomBytes(std::size_t count);
std::string randomHex(std::size_t byteCount);

inline constexpr const char* kCryptoErrorDomain = "mixlo.crypto";
enum CryptoErrorCode { kCryptoBadKey = 1 };

// Whether `signature` is `publicKeyPem`'s Ed25519 signature of `message`. A key
// that is not an Ed25519 public key in PEM is an error (and no signature is
// good under it), so a misconfigured key never reads as a forged reply.
bool verifyEd25519(std::string_view publicKeyPem, std::string_view message, std::string_view signature,
                   Ref<Error>* error = nullptr);

// Compares in time that depends only on the lengths.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace mixlo
