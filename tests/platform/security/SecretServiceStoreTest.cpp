// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/security/DefaultSecretStore.h"
#include "platform/security/SecretServiceStore.h"
#include "tests/platform/security/SecretFiles.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::plainRecordIn;

// A private session bus with a keyring daemon whose login keyring is made
// and unlocked at start, as a desktop session has; this process uses it.
class PrivateKeyring : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (::system("command -v gnome-keyring-daemon dbus-daemon dbus-send >/dev/null") != 0) return;
        folder_ = new TempFolder;
        const std::string runtime = *folder_ / "run";
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        const std::string address = "unix:path=" + runtime + "/bus";
        const auto env = test::environmentWith({{"HOME", *folder_ / "home"},
                                                {"XDG_DATA_HOME", *folder_ / "home/data"},
                                                {"XDG_RUNTIME_DIR", runtime},
                                                {"DBUS_SESSION_BUS_ADDRESS", address}});
        bus_ = new test::ChildGuard(test::spawnProcess(
            {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address}, {}, env));
        if (!test::waitFor([&] { return std::filesystem::exists(runtime + "/bus"); }, 10)) return;
        writeTextFile(*folder_ / "password", "keyring password");
        // exec: the guarded process is the daemon itself, not a shell waiting for it.
        keyring_ = new test::ChildGuard(test::spawnProcess(
            {"sh", "-c", "exec gnome-keyring-daemon --foreground --unlock --components=secrets < \"$0\"",
             *folder_ / "password"},
            {}, env));
        const bool ready = test::waitFor(
            [&] {
                return test::commandOutput("DBUS_SESSION_BUS_ADDRESS='" + address +
                                           "' dbus-send --print-reply --dest=org.freedesktop.DBus / "
                                           "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets")
                           .find("true") != std::string::npos;
            },
            10);
        if (!ready) return;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        keyringFile_ = *folder_ / "home/data/keyrings/login.keyring";
    }
    static void TearDownTestSuite() {
        delete keyring_;
        delete bus_;
        delete folder_;
    }
    void SetUp() override {
        if (keyringFile_.empty()) GTEST_SKIP() << "no private keyring could start here";
    }

    static inline TempFolder* folder_ = nullptr;
    static inline test::ChildGuard* bus_ = nullptr;
    static inline test::ChildGuard* keyring_ = nullptr;
    static inline std::string keyringFile_;
};

using test::kSecret;

TEST_F(PrivateKeyring, TheDefaultStoreKeepsSecretsInTheKeyringApartPerProfile) {
    TempFolder profile;
    const std::string folder = profile / "secrets";
    auto store = openDefaultSecretStore(folder);
    ASSERT_TRUE(store->set("spotify-session", kSecret));
    EXPECT_EQ(store->get("spotify-session"), kSecret);
    // Nothing on disk in the profile; the keyring's file holds no clear text.
    EXPECT_FALSE(std::filesystem::exists(folder + "/spotify-session.sealed"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/sealing.key"));
    ASSERT_TRUE(std::filesystem::exists(keyringFile_));
    EXPECT_EQ(readTextFile(keyringFile_).find("r3fr"), std::string::npos);

    // The next launch finds it; another profile does not.
    EXPECT_EQ(SecretServiceStore::open(folder)->get("spotify-session"), kSecret);
    TempFolder other;
    EXPECT_FALSE(openDefaultSecretStore(other / "secrets")->get("spotify-session"));

    store->erase("spotify-session");
    EXPECT_FALSE(SecretServiceStore::open(folder)->get("spotify-session"));
}

TEST_F(PrivateKeyring, APlainRecordMovesIntoTheKeyring) {
    TempFolder profile;
    const std::string folder = plainRecordIn(profile / "secrets", "spotify-session", kSecret);

    EXPECT_EQ(openDefaultSecretStore(folder)->get("spotify-session"), kSecret);
    EXPECT_FALSE(std::filesystem::exists(folder + "/spotify-session"));
    EXPECT_EQ(SecretServiceStore::open(folder)->get("spotify-session"), kSecret);
    openDefaultSecretStore(folder)->erase("spotify-session");
}

TEST_F(PrivateKeyring, WithoutASessionBusSecretsAreSealedInTheProfile) {
    const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtime ? runtime : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    TempFolder profile;
    ::setenv("XDG_RUNTIME_DIR", profile.path().c_str(), 1);  // no "bus" socket in it
    EXPECT_FALSE(SecretServiceStore::open(profile / "secrets"));
    auto store = openDefaultSecretStore(profile / "secrets");
    EXPECT_TRUE(store->set("spotify-session", kSecret));
    EXPECT_TRUE(std::filesystem::exists(profile / "secrets/spotify-session.sealed"));
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    if (runtime)
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(SecretServiceStore::open(profile / "secrets")->get("spotify-session"));
}

}  // namespace
}  // namespace mixlo
