// SPDX-License-Identifier: GPL-3.0-or-later
// Favourite effect types kept in step between two profiles' defaults through
// one cloud folder, in one process: each profile its own store, defaults and catalogue.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <thread>

#include "Classes/Effects/Catalogue/CloudSync/QOUbiquitousKeyValueStoreSyncController.h"
#include "Classes/Effects/Catalogue/FXPackManager.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/storage/CloudKeyValueStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

struct Profile {
    Profile(const TempFolder& cloud, const std::string& defaultsPath)
        : store(make<CloudKeyValueStore>(cloud.path())),
          defaults(make<UserDefaults>(defaultsPath)),
          catalogue(make<FXPackManager>(defaults.get())) {}
    void startSync() { sync = make<QOUbiquitousKeyValueStoreSyncController>(*store, *defaults, *catalogue); }

    Ref<CloudKeyValueStore> store;
    Ref<UserDefaults> defaults;
    Ref<FXPackManager> catalogue;
    Ref<QOUbiquitousKeyValueStoreSyncController> sync;
};

bool waitFor(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, 30.0); }
// Lets the file watch report; long enough for inotify, never timed against.
void settle() {
    RunLoop::main().runUntil([] { return false; }, 0.3);
}

ino_t inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

Value types(std::initializer_list<const char*> names) {
    Array out;
    for (const char* name : names) out.push_back(Value(name));
    return Value(out);
}

TEST(CloudSyncTest, AFavouriteAddedInOneProfileReachesTheOtherAndARemovalToo) {
    TempFolder cloud, homes;
    Profile a(cloud, homes / "a.plist"), b(cloud, homes / "b.plist");
    b.defaults->registerDefaults(Dictionary{{kFXPackManagerFavoritesKey, types({"BCDelay"})}});
    a.startSync();
    b.startSync();

    a.catalogue->addFavoriteType(Value("BCFlanger"));
    ASSERT_TRUE(waitFor([&] { return b.catalogue->favoriteTypes() == types({"BCFlanger"}); }));
    EXPECT_EQ(b.defaults->objectForKey(kFXPackManagerFavoritesKey), types({"BCFlanger"}));

    // The value that came from the cloud does not go back: the file stays as A wrote it.
    settle();
    const ino_t written = inode(a.store->path());
    a.catalogue->setFavoriteTypes(types({"BCFlanger"}));  // equal: no write
    settle();
    EXPECT_EQ(inode(a.store->path()), written);

    // B's change wins next and reaches A.
    b.catalogue->addFavoriteType(Value("TQComplexer"));
    ASSERT_TRUE(waitFor([&] { return a.catalogue->favoriteTypes() == types({"BCFlanger", "TQComplexer"}); }));

    // A removal in the cloud removes B's value; its registered value shows and stays at home.
    a.catalogue->setFavoriteTypes(Value());
    ASSERT_TRUE(waitFor([&] { return b.catalogue->favoriteTypes() == types({"BCDelay"}); }));
    settle();
    EXPECT_TRUE(PropertyList::readFile(a.store->path()).dictionaryValue().empty());
}

TEST(CloudSyncTest, OnlyServerChangesAndInitialSyncsOfTheFavouritesKeyCount) {
    TempFolder cloud, homes;
    Profile a(cloud, homes / "a.plist");
    a.startSync();
    a.catalogue->setFavoriteTypes(types({"BCPhaser"}));
    settle();

    // B's store has read the value before its controller exists, so no notice
    // brings it: each case below posts one by hand.
    Profile b(cloud, homes / "b.plist");
    b.store->synchronize();
    b.startSync();
    ASSERT_TRUE(b.catalogue->favoriteTypes().isNil());
    struct Case {
        Value reason;
        const char* key;
        bool taken;
    } cases[] = {
        {Value(3), kFXPackManagerFavoritesKey, false},  // account change
        {Value(2), kFXPackManagerFavoritesKey, false},  // over quota
        {Value(), kFXPackManagerFavoritesKey, false},   // no reason
        {Value("0"), kFXPackManagerFavoritesKey, false}, {Value(0), "SomethingElse", false},
        {Value(1), kFXPackManagerFavoritesKey, true},
    };
    for (const Case& c : cases) {
        Dictionary info{{kCloudKeyValueStoreChangedKeysKey, Value(Array{Value(c.key)})}};
        if (!c.reason.isNil()) info.set(kCloudKeyValueStoreChangeReasonKey, c.reason);
        NotificationCenter::defaultCenter().post(kCloudKeyValueStoreDidChangeExternallyNotification, b.store.get(),
                                                 info);
        EXPECT_EQ(b.catalogue->favoriteTypes() == types({"BCPhaser"}), c.taken) << c.reason.description() << c.key;
    }
}

TEST(CloudSyncTest, AHostileCloudValueIsLeftOutWithOneWarning) {
    Array tooMany;
    for (int i = 0; i < 65; ++i) tooMany.push_back(Value("BCDelay"));
    const Value cases[] = {
        Value("BCDelay"),                              // not an array
        types({"BCDelay", "NoSuchEffect"}),            // an effect the catalogue does not offer
        Value(Array{Value("BCDelay"), Value(7)}),      // not a name
        Value(tooMany),                                // past 64
        Value(Array{Value(Array{Value("BCDelay")})}),  // nested
        Value(Dictionary{{"0", Value("BCDelay")}}),    // a dictionary
    };
    for (const Value& hostile : cases) {
        TempFolder cloud, homes;
        Profile b(cloud, homes / "b.plist");
        b.startSync();
        b.catalogue->setFavoriteTypes(types({"BCFlanger"}));
        settle();
        LogCapture log;
        Dictionary content{{kFXPackManagerFavoritesKey, hostile}};
        ASSERT_TRUE(PropertyList::writeFile(Value(content), b.store->path(), PropertyList::Format::XML));
        ASSERT_TRUE(waitFor([&] { return log.count("Warning: ") > 0; })) << hostile.description();
        settle();
        EXPECT_EQ(log.count("Warning: "), 1u) << hostile.description();
        EXPECT_EQ(b.catalogue->favoriteTypes(), types({"BCFlanger"})) << hostile.description();
    }
}

// Defaults may change on any thread; the store is only ever touched on the main one.
TEST(CloudSyncTest, AChangeMadeOnAnotherThreadReachesTheCloudFromTheMainLoop) {
    TempFolder cloud, homes;
    Profile a(cloud, homes / "a.plist");
    a.startSync();
    std::thread writer([&] {
        for (const char* type : {"BCDelay", "BCPhaser", "TQDecay"})
            a.defaults->setObject(types({type}), kFXPackManagerFavoritesKey);
    });
    writer.join();
    ASSERT_TRUE(waitFor([&] { return a.store->objectForKey(kFXPackManagerFavoritesKey) == types({"TQDecay"}); }));
    EXPECT_EQ(PropertyList::readFile(a.store->path()),
              Value(Dictionary{{kFXPackManagerFavoritesKey, types({"TQDecay"})}}));
}

}  // namespace
}  // namespace mixlo::test
