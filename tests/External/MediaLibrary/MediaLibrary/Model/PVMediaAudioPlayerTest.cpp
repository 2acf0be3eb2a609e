// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVCOperation.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaDurationTransformer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaFloatRoundingTransformer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/media/MusicItem.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "tests/External/MediaLibrary/MediaLibrary/Model/MediaModelFixtures.h"

namespace mixlo {
namespace {

// A player at a set time; it records what the base asks of it.
class Player : public PVMediaAudioPlayer {
public:
    double duration() const override { return length; }
    double currentTime() const override { return now; }
    void setTime(double t) override { times.push_back(t); }
    double length = 60, now = 55;
    std::vector<double> times;
};

TEST(PVMediaAudioPlayer, StateAndScanning) {
    auto player = make<Player>();
    EXPECT_EQ(player->state(), 3);
    int posts = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(kPVMediaAudioPlayerStateDidChangeNotification,
                                                                 player.get(), [&](const Notification&) { ++posts; });
    player->setState(2);
    player->setState(2);
    EXPECT_EQ(posts, 2) << "every setting posts";
    player->scanForward(10);
    player->scanForward(2);
    player->scanBackward(60);
    EXPECT_EQ(player->times, (std::vector<double>{59.9, 57, -5})) << "the playing kind keeps times at or above 0";
    player->length = 0;
    player->scanForward(1);
    player->scanBackward(1);
    EXPECT_EQ(player->times.size(), 3u);
}

TEST(PVMediaObjectExtendedInfoDataSource, AnnouncesTempoAndKeyOfAnyObject) {
    auto provider = make<PVMediaObjectExtendedInfoDataSource>();
    // A device-library item keeps no tempo of the library's, and is told too.
    auto plain = make<MusicItem>();
    std::vector<std::string> told;
    auto t1 = plain->observe("bpm", ObservingPrior,
                             [&](const Change& c) { told.push_back(c.isPrior ? "will bpm" : "did bpm"); });
    auto t2 = plain->observe("key", ObservingPrior,
                             [&](const Change& c) { told.push_back(c.isPrior ? "will key" : "did key"); });
    NotificationCenter::defaultCenter().post(kPVMediaDidUpdateMediaObjectExtendedInfoNotification, plain.get());
    EXPECT_EQ(told, (std::vector<std::string>{"will bpm", "will key", "did bpm", "did key"}));

    auto object = make<test::TestObject>("o");
    object->setAttributes(Dictionary{{"bpm", Value(100)}});
    EXPECT_EQ(object->bpm().int64Value(), 100);
    object->setAttributes(Dictionary{{"bpm", Value(120)}});
    NotificationCenter::defaultCenter().post(kPVMediaDidUpdateMediaObjectExtendedInfoNotification, object.get());
    EXPECT_EQ(object->bpm().int64Value(), 120) << "the cached tempo was cleared";

    provider = nullptr;  // its registration ends with it
    NotificationCenter::defaultCenter().post(kPVMediaDidUpdateMediaObjectExtendedInfoNotification, plain.get());
}

TEST(PVMediaObjectExtendedInfoDataSource, PropertiesAndTransformers) {
    using P = PVMediaObjectExtendedInfoDataSource;
    EXPECT_TRUE(P::isPropertyExtendedInfo("bpm"));
    EXPECT_TRUE(P::isPropertyExtendedInfo("key"));
    EXPECT_FALSE(P::isPropertyExtendedInfo("title"));
    auto provider = make<P>();
    EXPECT_EQ(provider->valueTransformerForProperty("key"), nullptr);
    EXPECT_EQ(provider->valueTransformerForProperty("bpm")->className(), "PVMediaFloatRoundingTransformer");
    EXPECT_NE(provider->valueTransformerForProperty("duration").get(),
              provider->valueTransformerForProperty("duration").get());

    auto duration = make<PVMediaDurationTransformer>();
    auto rounding = make<PVMediaFloatRoundingTransformer>();
    const std::pair<Value, Value> durations[] = {
        {Value(59), Value("00:59")},        {Value(3599.9), Value("59:59")}, {Value(3600), Value("01:00:00")},
        {Value(3725.9), Value("01:02:05")}, {Value("60"), Value()},          {Value(), Value()},
    };
    for (const auto& [in, out] : durations) EXPECT_EQ(duration->transformedValue(in), out) << in.description();
    const std::pair<Value, Value> tempos[] = {
        {Value(127.5), Value("128")}, {Value(-2.5), Value("-3")}, {Value(127.49), Value("127")},
        {Value(120), Value("120")},   {Value("120"), Value()},    {Value(std::nan("")), Value()},
    };
    for (const auto& [in, out] : tempos) EXPECT_EQ(rounding->transformedValue(in), out) << in.description();
    EXPECT_FALSE(rounding->allowsReverseTransformation());
}

TEST(PVCOperation, EndsWhenItSaysSo) {
    auto idle = make<PVCOperation>();
    idle->setExecuting(false);
    EXPECT_TRUE(idle->isFinished());
    EXPECT_FALSE(idle->isExecuting());

    // One that finishes on another thread keeps its queue's slot until then.
    struct Later : PVCOperation {
        void main() override {
            setExecuting(true);
            std::thread([self = Ref<Later>(this)] { self->setExecuting(false); }).detach();
        }
    };
    OperationQueue queue(1);
    auto later = make<Later>();
    queue.addOperation(later);
    later->waitUntilFinished();
    EXPECT_TRUE(later->isFinished());
    queue.waitUntilAllOperationsAreFinished();
}

}  // namespace
}  // namespace mixlo
