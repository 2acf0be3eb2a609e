// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/security/Crypto.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

TEST(Crypto, HmacEqualsTheOpensslCommandLine) {
    TempFolder folder;
    const std::string key = randomHex(16);
    const std::string message = "code+with/odd=chars" + std::string("mixlo-iphone-2://spotify-auth");
    writeTextFile(folder / "message", message);
    const std::string cli =
        test::commandOutput("openssl dgst -sha256 -hmac " + key + " -binary < " + (folder / "message") + " | base64");
    EXPECT_EQ(base64Encode(hmacSha256(key, message)) + "\n", cli);
}

TEST(Crypto, Sha256EqualsTheCoreutilsDigest) {
    TempFolder folder;
    for (const std::string& bytes :
         {std::string(), std::string("abc"), std::string("\0\xff\x7f", 3) + randomBytes(5000)}) {
        writeTextFile(folder / "bytes", bytes);
        const std::string cli = test::commandOutput("sha256sum < " + (folder / "bytes"));
        EXPECT_EQ(hexString(sha256(bytes)) + "  -\n", cli);
    }
}

TEST(Crypto, Ed25519AcceptsTheOpensslCommandLinesSignatureAndNothingElse) {
    TempFolder folder;
    const std::string message = std::string("{\"purchaseId\":\"p-1\"}\0tail", 24);
    writeTextFile(folder / "message", message);
    test::commandOutput("openssl genpkey -algorithm ed25519 -out " + (folder / "key.pem") + " && openssl pkey -in " +
                        (folder / "key.pem") + " -pubout -out " + (folder / "pub.pem") +
                        " && openssl pkeyutl -sign -rawin -inkey " + (folder / "key.pem") + " -in " +
                        (folder / "message") + " -out " + (folder / "sig"));
    const std::string publicKey = readTextFile(folder / "pub.pem");
    const std::string signature = readTextFile(folder / "sig");
    ASSERT_EQ(signature.size(), 64u);
    Ref<Error> error;
    EXPECT_TRUE(verifyEd25519(publicKey, message, signature, &error));
    EXPECT_FALSE(error);

    std::string flipped = signature;
    flipped[10] ^= 1;
    EXPECT_FALSE(verifyEd25519(publicKey, message, flipped));
    EXPECT_FALSE(verifyEd25519(publicKey, message + "x", signature));
    EXPECT_FALSE(verifyEd25519(publicKey, message, signature.substr(0, 63)));

    // A key that is no Ed25519 public key is the caller's error, not a bad signature.
    test::commandOutput(
        "openssl genpkey -algorithm rsa -pkeyopt rsa_keygen_bits:1024 2>/dev/null | openssl pkey -pubout -out " +
        (folder / "rsa.pem"));
    for (const std::string& key : {readTextFile(folder / "rsa.pem"), std::string("garbage"), std::string()}) {
        Ref<Error> keyError;
        EXPECT_FALSE(verifyEd25519(key, message, signature, &keyError));
        ASSERT_TRUE(keyError);
        EXPECT_EQ(keyError->code(), kCryptoBadKey);
    }
}

TEST(Crypto, Base64RoundTripsAndRefusesWhatIsNotCanonical) {
    for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                     std::string("\0\xff\x10", 3), randomBytes(100)}) {
        auto decoded = base64Decode(base64Encode(bytes));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, bytes);
    }
    EXPECT_EQ(base64Encode("foob"), "Zm9vYg==");
    for (const char* bad : {"Zm9vYg=", "Zm9v\nYg==", "Zm=vYg==", "Zm9vYg=a", "Zm9v Yg=", "====", "Zm9-"})
        EXPECT_FALSE(base64Decode(bad)) << bad;
}

TEST(Crypto, RandomValuesDifferAndCompareInConstantTime) {
    EXPECT_EQ(randomHex(16).size(), 32u);
    EXPECT_NE(randomHex(16), randomHex(16));
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
    EXPECT_TRUE(constantTimeEquals("", ""));
}

}  // namespace
}  // namespace mixlo
