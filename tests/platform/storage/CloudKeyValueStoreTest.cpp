// SPDX-License-Identifier: GPL-3.0-or-later
// Two stores over one cloud folder in one process, as two profiles would be.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/storage/CloudKeyValueStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

// The change notices one store posts, as "reason:key,key".
struct Notices {
    explicit Notices(CloudKeyValueStore& store)
        : token(NotificationCenter::defaultCenter().addObserver(
              kCloudKeyValueStoreDidChangeExternallyNotification, &store, [this](const Notification& n) {
                  std::string text =
                      std::to_string(n.userInfo.get(kCloudKeyValueStoreChangeReasonKey).int64Value()) + ":";
                  for (const Value& key : n.userInfo.get(kCloudKeyValueStoreChangedKeysKey).arrayValue())
                      text += (text.back() == ':' ? "" : ",") + key.stringValue();
                  seen.push_back(text);
              })) {}
    std::vector<std::string> seen;
    Ref<NotificationObserver> token;
};

// Lets the file watch report; long enough for inotify, never timed against.
void settle() {
    RunLoop::main().runUntil([] { return false; }, 0.3);
}

bool waitFor(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, 30.0); }

ino_t inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(CloudKeyValueStoreTest, TwoStoresOverOneFolderShareKeysAndTellOnlyOfTheOthersChanges) {
    TempFolder cloud;
    auto a = make<CloudKeyValueStore>(cloud.path());
    Notices fromA(*a);
    a->synchronize();
    a->setObject(Value(Array{Value("BCFlanger")}), "favorites");
    EXPECT_EQ(a->objectForKey("favorites"), Value(Array{Value("BCFlanger")}));

    // A store started later sees what is there as its initial sync.
    auto b = make<CloudKeyValueStore>(cloud.path());
    Notices fromB(*b);
    b->synchronize();
    EXPECT_EQ(fromB.seen, std::vector<std::string>{"1:favorites"});
    EXPECT_EQ(b->objectForKey("favorites"), Value(Array{Value("BCFlanger")}));

    // Different keys written by each are both kept; each hears only the other.
    b->setObject(Value(7), "other");
    a->setObject(Value(Array{Value("BCFlanger"), Value("BCDelay")}), "favorites");
    ASSERT_TRUE(waitFor([&] { return fromB.seen.size() == 2 && fromA.seen.size() == 1; }));
    settle();
    EXPECT_EQ(fromB.seen.back(), "0:favorites");
    EXPECT_EQ(fromA.seen, std::vector<std::string>{"0:other"});
    EXPECT_EQ(a->objectForKey("other"), Value(7));
    EXPECT_EQ(b->objectForKey("favorites"), Value(Array{Value("BCFlanger"), Value("BCDelay")}));
    EXPECT_EQ(
        PropertyList::readFile(a->path()),
        Value(Dictionary{{"favorites", Value(Array{Value("BCFlanger"), Value("BCDelay")})}, {"other", Value(7)}}));

    // An equal value writes nothing; a removal reaches the other store.
    const ino_t before = inode(a->path());
    a->setObject(Value(7), "other");
    EXPECT_EQ(inode(a->path()), before);
    a->removeObjectForKey("other");
    ASSERT_TRUE(waitFor([&] { return fromB.seen.size() == 3; }));
    EXPECT_EQ(fromB.seen.back(), "0:other");
    EXPECT_TRUE(b->objectForKey("other").isNil());

    // A write that would pass the cap is refused and told of as over quota, to the writer only.
    test::LogCapture log;
    const ino_t kept = inode(a->path());
    a->setObject(Value(std::string(CloudKeyValueStore::kMaxBytes, 'x')), "big");
    EXPECT_EQ(fromA.seen.back(), "2:big");
    EXPECT_EQ(log.count("Warning: "), 1u);
    EXPECT_EQ(inode(a->path()), kept);
    EXPECT_TRUE(a->objectForKey("big").isNil());
    settle();
    EXPECT_EQ(fromB.seen.size(), 3u);
    EXPECT_EQ(fromA.seen.size(), 2u);
}

TEST(CloudKeyValueStoreTest, AHostileStoreIsIgnoredWithOneWarningAndKeptAsideOnTheNextWrite) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    std::string many = header + "<dict>";
    for (int i = 0; i < 10000; ++i) many += "<key>k" + std::to_string(i) + "</key><integer>1</integer>";
    many += "</dict></plist>";
    const std::string cases[] = {
        std::string(2 * CloudKeyValueStore::kMaxBytes, ' '),   // past the cap
        header + "<array><string>x</string></array></plist>",  // not a dictionary
        header + deep,                                         // nesting without end
        std::string("bplist00\0\xff\xff", 11),                 // a broken binary list
        "not a property list at all",
    };
    for (const std::string& content : cases) {
        TempFolder cloud;
        auto store = make<CloudKeyValueStore>(cloud.path());
        Notices notices(*store);
        ASSERT_TRUE(writeFileAtomically(store->path(), Data(content.begin(), content.end())));
        test::LogCapture log;
        store->synchronize();
        EXPECT_TRUE(notices.seen.empty()) << content.substr(0, 40);
        EXPECT_EQ(log.count("Warning: "), 1u) << content.substr(0, 40);

        // The next write keeps the damaged file aside and starts afresh.
        store->setObject(Value("v"), "key");
        EXPECT_EQ(PropertyList::readFile(store->path()), Value(Dictionary{{"key", Value("v")}}));
        EXPECT_EQ(readTextFile(store->path() + ".damaged"), content);
    }
    // A FIFO in the file's place is refused, not waited on; no folder, no store.
    {
        TempFolder cloud;
        auto store = make<CloudKeyValueStore>(cloud.path());
        ASSERT_EQ(::mkfifo(store->path().c_str(), 0600), 0);
        test::LogCapture log;
        store->synchronize();
        EXPECT_EQ(log.count("Warning: "), 1u);
        auto nowhere = make<CloudKeyValueStore>("");
        nowhere->synchronize();
        nowhere->setObject(Value(1), "key");
        EXPECT_TRUE(nowhere->objectForKey("key").isNil());
        EXPECT_FALSE(std::filesystem::exists(CloudKeyValueStore::kFileName));
    }
    // Ten thousand well-formed entries are simply a large store.
    TempFolder cloud;
    auto store = make<CloudKeyValueStore>(cloud.path());
    Notices notices(*store);
    ASSERT_TRUE(writeFileAtomically(store->path(), Data(many.begin(), many.end())));
    store->synchronize();
    ASSERT_EQ(notices.seen.size(), 1u);
    EXPECT_EQ(store->objectForKey("k9999"), Value(1));
}

}  // namespace
}  // namespace mixlo
