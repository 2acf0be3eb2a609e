// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/security/DefaultSecretStore.h"
#include "platform/security/SealedFileSecretStore.h"
#include "tests/platform/security/SecretFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::kSecret;
using test::modeOf;
using test::plainRecordIn;
using test::writePrivateFile;

TEST(SealedFileSecretStore, KeepsSecretsSealedInPrivateFiles) {
    TempFolder home;
    SealedFileSecretStore store(home / "secrets");
    EXPECT_FALSE(store.get("spotify-session"));
    ::umask(022);
    ASSERT_TRUE(store.set("spotify-session", kSecret));
    EXPECT_EQ(store.get("spotify-session"), kSecret);
    EXPECT_EQ(modeOf(home / "secrets"), 0700u);
    EXPECT_EQ(modeOf(home / "secrets/sealing.key"), 0600u);
    EXPECT_EQ(modeOf(home / "secrets/spotify-session.sealed"), 0600u);
    const std::string record = readTextFile(home / "secrets/spotify-session.sealed");
    EXPECT_EQ(record.find("r3fr"), std::string::npos);
    // A second store on the folder (the next launch) opens it; sealing twice gives different bytes.
    EXPECT_EQ(SealedFileSecretStore(home / "secrets").get("spotify-session"), kSecret);
    ASSERT_TRUE(store.set("spotify-session", kSecret));
    EXPECT_NE(readTextFile(home / "secrets/spotify-session.sealed"), record);
    store.erase("spotify-session");
    EXPECT_FALSE(store.get("spotify-session"));
    EXPECT_FALSE(std::filesystem::exists(home / "secrets/spotify-session.sealed"));
}

TEST(SealedFileSecretStore, RefusesRecordsWhoseSealDoesNotOpen) {
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> spoil;
    };
    const std::vector<Case> cases = {
        {"a flipped byte",
         [](const std::string& folder) {
             std::string record = readTextFile(folder + "/a.sealed");
             record[record.size() / 2] ^= 1;
             writePrivateFile(folder + "/a.sealed", record);
         }},
        {"another secret's record under this name",
         [](const std::string& folder) {
             std::filesystem::copy_file(folder + "/b.sealed", folder + "/a.sealed",
                                        std::filesystem::copy_options::overwrite_existing);
         }},
        {"cut short", [](const std::string& folder) { writePrivateFile(folder + "/a.sealed", "short"); }},
        {"empty", [](const std::string& folder) { writePrivateFile(folder + "/a.sealed", ""); }},
        {"another key",
         [](const std::string& folder) { writePrivateFile(folder + "/sealing.key", std::string(32, 'k')); }},
        {"a key of the wrong size",
         [](const std::string& folder) { writePrivateFile(folder + "/sealing.key", std::string(31, 'k')); }},
        {"no key", [](const std::string& folder) { std::filesystem::remove(folder + "/sealing.key"); }},
        {"a key others may read", [](const std::string& folder) { ::chmod((folder + "/sealing.key").c_str(), 0644); }},
        {"a record others may read", [](const std::string& folder) { ::chmod((folder + "/a.sealed").c_str(), 0644); }},
    };
    for (const auto& c : cases) {
        TempFolder home;
        SealedFileSecretStore store(home / "secrets");
        ASSERT_TRUE(store.set("a", "first secret"));
        ASSERT_TRUE(store.set("b", "second secret"));
        c.spoil(home / "secrets");
        test::LogCapture log;
        EXPECT_FALSE(store.get("a")) << c.name;
        EXPECT_FALSE(log.lines.empty()) << c.name;
        for (const auto& line : log.lines) EXPECT_EQ(line.find("secret\""), std::string::npos) << line;
    }
}

TEST(SealedFileSecretStore, ThreadsStoringAtOnceShareOneKey) {
    TempFolder home;
    SealedFileSecretStore store(home / "secrets");
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&store, i] { EXPECT_TRUE(store.set("k" + std::to_string(i), std::to_string(i))); });
    for (auto& t : threads) t.join();
    SealedFileSecretStore next(home / "secrets");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(next.get("k" + std::to_string(i)), std::to_string(i)) << i;
}

// A store that refuses to keep anything, as a locked or broken back end does.
struct RefusingStore final : SecretStore {
    std::optional<std::string> get(const std::string&) override { return std::nullopt; }
    bool set(const std::string&, const std::string&) override { return false; }
    void erase(const std::string&) override {}
};

TEST(SecretStoreTakingOver, MovesAPlainRecordOnceAndNeverBringsItBack) {
    TempFolder home;
    const std::string folder = plainRecordIn(home / "secrets", "spotify-session", kSecret);

    SecretStoreTakingOver store(std::make_unique<SealedFileSecretStore>(folder), folder);
    EXPECT_EQ(store.get("spotify-session"), kSecret);
    EXPECT_FALSE(std::filesystem::exists(folder + "/spotify-session"));
    EXPECT_EQ(SealedFileSecretStore(folder).get("spotify-session"), kSecret);

    // A plain copy restored from a backup is replaced by the next store or erase.
    writePrivateFile(folder + "/spotify-session", "old");
    ASSERT_TRUE(store.set("spotify-session", "new"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/spotify-session"));
    writePrivateFile(folder + "/spotify-session", "old");
    store.erase("spotify-session");
    EXPECT_FALSE(store.get("spotify-session"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/spotify-session"));

    // The sealed store's own files are never read as plain records.
    EXPECT_FALSE(store.get("sealing.key"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/sealing.key"));
}

TEST(SecretStoreTakingOver, KeepsThePlainRecordWhileTheStoreRefusesIt) {
    TempFolder home;
    const std::string folder = plainRecordIn(home / "secrets", "spotify-session", kSecret);
    SecretStoreTakingOver refusing(std::make_unique<RefusingStore>(), folder);
    EXPECT_EQ(refusing.get("spotify-session"), kSecret);
    EXPECT_TRUE(std::filesystem::exists(folder + "/spotify-session"));

    // A plain record others could read is not taken over.
    ::chmod((folder + "/spotify-session").c_str(), 0644);
    test::LogCapture log;
    SecretStoreTakingOver store(std::make_unique<SealedFileSecretStore>(folder), folder);
    EXPECT_FALSE(store.get("spotify-session"));
    EXPECT_FALSE(SealedFileSecretStore(folder).get("spotify-session"));
}

}  // namespace
}  // namespace mixlo
