// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a purchase reply, and as a receipt payload signed by the
// configured key (what a store with that key could say): the check must
// refuse or accept them, never crash, hang or grow without bound.
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "External/MediaLibrary/MediaLibrary/Store/StoreConfiguration.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreReceipt.h"
#include "platform/runtime/Log.h"
#include "platform/security/Crypto.h"

using namespace mixlo;

namespace {

// A fixed key, only to sign what the fuzzer makes up.
EVP_PKEY* fuzzKey() {
    static const unsigned char kSeed[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                            17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    static EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, kSeed, sizeof kSeed);
    return key;
}

std::string publicPem() {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, fuzzKey());
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return pem;
}

std::string sign(const std::string& message) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::size_t n = 64;
    std::string signature(n, '\0');
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, fuzzKey());
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &n,
                   reinterpret_cast<const unsigned char*>(message.data()), message.size());
    EVP_MD_CTX_free(context);
    return signature;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const StoreConfiguration configuration = [] {
        setLogSink([](const std::string&) {});
        StoreConfiguration c;
        c.storeBase = "https://127.0.0.1:4443";
        c.receiptPublicKey = publicPem();
        return c;
    }();
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    StoreReceipt::fromReply(input, configuration, "1001", "us", nullptr);
    const std::string signedReply = "{\"receipt\":\"" + base64Encode(input) + "\",\"signature\":\"" +
                                    base64Encode(sign(input)) + "\",\"download\":\"https://127.0.0.1:4443/d.mp4\"}";
    StoreReceipt::fromReply(signedReply, configuration, "1001", "us", nullptr);
    return 0;
}
