// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Analysis/AnalysisNotifications.h"
#include "Classes/DataLibraries/MXCachedDataLibrary.h"
#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Transformers/KeySignatureIndexTransformer.h"
#include "Classes/Tracks/QOMediaItemExtendedInfoDataSource.h"
#include "Classes/Tracks/QOTrack.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/DataLibraries/DataLibraryTestSupport.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

class ExtendedInfoDataSourceTest : public ::testing::Test {
protected:
    ExtendedInfoDataSourceTest() {
        const std::string path = home.dir() / "media" / "Song.flac";
        std::filesystem::create_directories(home.dir() / "media");
        test::makeMediaFile(path, 1, {.title = "Song", .artist = "Crew"});
        mediaObject = make<QUCFileSystemMediaObject>(Url::fileURL(path), nullptr);
        notices = NotificationCenter::defaultCenter().addObserver(
            kPVMediaDidUpdateMediaObjectExtendedInfoNotification, nullptr,
            [this](const Notification& n) { noticed.push_back(n.object); });
    }
    ~ExtendedInfoDataSourceTest() override {
        UserDefaults::standard().setObject(Value(), kMXMakeMinorMajorKeyDistinction);
    }

    Ref<QOTrack> track() {
        Ref<Object> made = provider->trackForMediaObject(*mediaObject);
        return Ref<QOTrack>(dynamic_cast<QOTrack*>(made.get()));
    }
    static void drain() {
        while (RunLoop::main().runOnce() > 0) {
        }
    }

    test::TestHome home{"extended-info"};
    test::SharedLibraries shared{make<MXUserDataLibrary>()};
    Ref<QUCFileSystemMediaObject> mediaObject;
    Ref<QOMediaItemExtendedInfoDataSource> provider = make<QOMediaItemExtendedInfoDataSource>();
    std::vector<Object*> noticed;
    Ref<NotificationObserver> notices;
};

TEST_F(ExtendedInfoDataSourceTest, TheTappedTempoWinsOverTheAnalysedOne) {
    Ref<QOTrack> t = track();
    ASSERT_TRUE(t);
    EXPECT_TRUE(provider->bpmForMediaObject(*mediaObject).isNil()) << "nothing known yet";
    EXPECT_TRUE(provider->keyForMediaObject(*mediaObject).isNil());

    ASSERT_TRUE(MXCachedDataLibrary::setBpm(Value(120.0), *t));
    ASSERT_TRUE(MXCachedDataLibrary::setKey(Value(7), *t));
    EXPECT_EQ(provider->bpmForMediaObject(*mediaObject).doubleValue(), 120.0);
    EXPECT_EQ(provider->keyForMediaObject(*mediaObject).int64Value(), 7);

    shared.userData->setObject(Value(Dictionary{{"song.manualBpm", Value(124.0)}}), t->titleID());
    EXPECT_EQ(provider->bpmForMediaObject(*mediaObject).doubleValue(), 124.0);
}

TEST_F(ExtendedInfoDataSourceTest, KeysAndTransformers) {
    UserDefaults::standard().setObject(Value(true), kMXKeyDetectorEnabled);
    EXPECT_TRUE(provider->isKeySupported());
    UserDefaults::standard().setObject(Value(false), kMXKeyDetectorEnabled);
    EXPECT_FALSE(provider->isKeySupported());
    UserDefaults::standard().setObject(Value(), kMXKeyDetectorEnabled);

    Ref<ValueTransformer> key = provider->valueTransformerForProperty("key");
    ASSERT_TRUE(key);
    EXPECT_EQ(key.get(), provider->valueTransformerForProperty("key").get()) << "the shared transformer";
    EXPECT_EQ(key->transformedValue(Value(1)).stringValue(), "C");
    EXPECT_EQ(provider->valueTransformerForProperty("accessibleKey")->className(),
              "KeySignatureIndexAccessibilityTransformer");
    EXPECT_EQ(provider->valueTransformerForProperty("bpm")->className(), "PVMediaFloatRoundingTransformer");
    EXPECT_EQ(provider->valueTransformerForProperty("name"), nullptr);
}

TEST_F(ExtendedInfoDataSourceTest, AnalysisResultsRefreshTheItemOnTheMainThread) {
    Ref<QOTrack> t = track();
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->mediaObject());
    std::thread analysis([&] {
        NotificationCenter::defaultCenter().post(kMXBPMAddedToCachedDataNotification, t.get(),
                                                 Dictionary{{"track", Value(t)}, {"bpmNum", Value(126.0)}});
        NotificationCenter::defaultCenter().post(kMXKeyAddedToCachedDataNotification, t.get(),
                                                 Dictionary{{"track", Value(t)}, {"keyNum", Value(3)}});
    });
    analysis.join();
    EXPECT_TRUE(noticed.empty()) << "nothing is posted on the analysis thread";
    drain();
    EXPECT_EQ(noticed, (std::vector<Object*>{mediaObject.get(), mediaObject.get()}));

    // A notice without a track changes nothing.
    noticed.clear();
    NotificationCenter::defaultCenter().post(kMXBPMAddedToCachedDataNotification, nullptr, {});
    drain();
    EXPECT_TRUE(noticed.empty());

    // The key names change with the minor/major option: every row reads its key again.
    UserDefaults::standard().setObject(Value(true), kMXMakeMinorMajorKeyDistinction);
    EXPECT_EQ(noticed, (std::vector<Object*>{nullptr}));
}

}  // namespace
}  // namespace mixlo
