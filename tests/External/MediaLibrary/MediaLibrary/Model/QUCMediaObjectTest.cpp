// SPDX-License-Identifier: GPL-3.0-or-later
#include <cairo.h>
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/media/ImageCache.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"
#include "tests/External/MediaLibrary/MediaLibrary/Model/MediaModelFixtures.h"

namespace mixlo {
namespace {

using test::TestObject;
using test::TestSource;

// A provider whose answers a test sets.
class Provider : public PVMediaObjectExtendedInfoDataSource {
public:
    Value bpmForMediaObject(Object&) override { return bpm; }
    Value keyForMediaObject(Object&) override { return key; }
    Value bpm, key;
};

struct InstalledProvider {
    InstalledProvider() { PVMediaObjectExtendedInfoDataSource::setSharedDataSource(provider); }
    ~InstalledProvider() { PVMediaObjectExtendedInfoDataSource::setSharedDataSource(nullptr); }
    Ref<Provider> provider = make<Provider>();
};

Ref<Image> solid(int width, int height, double red) {
    return Image::draw(Size{double(width), double(height)}, 1.0, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, red, 0, 0);
        cairo_paint(cr);
    });
}

TEST(QUCMediaObject, AttributeGettersAndTheirDefaults) {
    auto object = make<TestObject>("o");
    EXPECT_EQ(object->artist(), "");
    EXPECT_TRUE(object->duration().isNil());
    EXPECT_EQ(object->bitRate().int64Value(), 0);
    EXPECT_EQ(object->sampleRate().int64Value(), 0);
    EXPECT_FALSE(object->explicitContent());
    int told = 0;
    auto token = object->observe("artist", ObservingNone, [&](const Change&) { ++told; });
    object->setAttributes(Dictionary{{"artist", Value("Beyoncé")},
                                     {"duration", Value(61.5)},
                                     {"bitRate", Value(128.0)},
                                     {"explicitContent", Value(true)}});
    EXPECT_EQ(told, 1) << "artist depends on attributes";
    EXPECT_EQ(object->artist(), "Beyoncé");
    EXPECT_DOUBLE_EQ(object->duration().doubleValue(), 61.5);
    EXPECT_DOUBLE_EQ(object->bitRate().doubleValue(), 128.0);
    EXPECT_TRUE(object->explicitContent());
    EXPECT_EQ(object->valueForKey("artist").stringValue(), "Beyoncé");
}

TEST(QUCMediaObject, TempoAndKeyResolveOnceUntilCleared) {
    InstalledProvider installed;
    auto object = make<TestObject>("o");
    EXPECT_TRUE(object->bpm().isNil()) << "attributes unknown";
    EXPECT_TRUE(object->key().isNil());
    object->setAttributes(Dictionary{{"bpm", Value(100)}, {"key", Value(7)}});
    EXPECT_EQ(object->bpm().int64Value(), 100) << "the attribute when the provider has nothing";
    EXPECT_EQ(object->key().int64Value(), -1) << "the key attribute is never read";
    installed.provider->bpm = Value(128.0);
    installed.provider->key = Value(4);
    EXPECT_EQ(object->bpm().int64Value(), 100) << "kept";
    EXPECT_EQ(object->key().int64Value(), -1);
    object->clearCachedBpmAndKey();
    EXPECT_DOUBLE_EQ(object->bpm().doubleValue(), 128.0);
    EXPECT_EQ(object->key().int64Value(), 4);

    auto bare = make<TestObject>("bare");
    bare->setAttributes(Dictionary{});
    installed.provider->bpm = Value();
    EXPECT_EQ(bare->bpm().int64Value(), -1);
    installed.provider->bpm = Value(90);
    EXPECT_EQ(bare->bpm().int64Value(), -1) << "unknown is kept too";
}

TEST(QUCMediaObject, EqualityAndAddress) {
    auto source = make<TestSource>("videos");
    auto a = make<TestObject>("bundle:/Demo.mp4", source.get());
    auto b = make<TestObject>("bundle:/Demo.mp4");
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*make<TestObject>("other")));
    EXPECT_EQ(a->mediaLibraryURI().string, "videos:bundle:/Demo.mp4");
}

TEST(QUCMediaObject, ImagesComeFromTheCacheAfterOneLoad) {
    auto source = make<TestSource>("images-test");
    auto object = make<TestObject>("art", source.get());
    object->artwork = solid(300, 300, 1.0);
    int large = 0, small = 0;
    auto t1 = object->observe("largeImage", ObservingNone, [&](const Change&) { ++large; });
    auto t2 = object->observe("smallImage", ObservingNone, [&](const Change&) { ++small; });

    EXPECT_EQ(object->largeImage(), nullptr);
    Ref<Image> pending = object->largeImage();
    if (large == 0) {
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->pixelWidth(), 0) << "a load under way answers the empty image";
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return large == 1; }, 10));
    EXPECT_EQ(object->largeImage()->pixelWidth(), 300);

    auto other = make<TestObject>("art2", source.get());
    other->artwork = solid(300, 300, 1.0);
    auto t3 = other->observe("smallImage", ObservingNone, [&](const Change&) { ++small; });
    EXPECT_EQ(other->smallImage(), nullptr);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return small == 1; }, 10));
    RunLoop::main().runOnce();
    Ref<Image> thumb = other->smallImage();
    EXPECT_EQ(thumb->pixelWidth(), 64);
    EXPECT_EQ(thumb->pixel(32, 32), 0xFFFF0000u) << "the colour survives the scaling";
    ASSERT_TRUE(other->largeImage()) << "the small load filled the large entry";
    EXPECT_EQ(other->largeImage()->pixelWidth(), 300);
}

TEST(QUCMediaObject, VideoWithoutURLKeepsTheEmptyImage) {
    auto source = make<TestSource>("images-test");
    auto video = make<TestObject>("video", source.get());
    video->setContentType("public.mpeg-4");
    EXPECT_TRUE(video->hasVideo());
    EXPECT_FALSE(video->hasAudio()) << "no media to open";
    bool called = false;
    video->generateVideoThumbnailImage([&](Ref<Image> image) {
        called = true;
        EXPECT_EQ(image, nullptr);
    });
    EXPECT_TRUE(called) << "at once, without a URL";
    EXPECT_EQ(video->largeImage(), nullptr);
    QUCMediaObject::imageQueue().waitUntilAllOperationsAreFinished();
    RunLoop::main().runOnce();
    ASSERT_TRUE(video->largeImage());
    EXPECT_EQ(video->largeImage()->pixelWidth(), 0);
    auto audio = make<TestObject>("audio");
    audio->setContentType("public.mp3");
    EXPECT_FALSE(audio->hasVideo());
    EXPECT_TRUE(audio->hasAudio());
}

}  // namespace
}  // namespace mixlo
