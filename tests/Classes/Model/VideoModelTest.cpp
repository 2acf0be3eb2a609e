// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Model/MixerVideo.h"
#include "ModelTestSupport.h"
#include "platform/runtime/UserDefaults.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

const char* const kAutomatic = "PQSizeToFitAutomatically";

TEST(VideoModel, EachDeckAndTheMixerMakeTheirVideoModelOnceOnFirstUse) {
    auto model = make<MXModel>();
    Ref<TurntableVideo> video = model->turntable2()->video();
    ASSERT_TRUE(video);
    EXPECT_EQ(model->turntable2()->video(), video);
    EXPECT_NE(model->turntable1()->video(), video);
    EXPECT_EQ(video->turntable(), model->turntable2());
    EXPECT_EQ(model->valueForKeyPath("turntable2.video.visualizerType"), Value("QORotatingShape"));

    EXPECT_EQ(model->valueForKeyPath("mixer.video.transition.type"), Value(0));
    model->setValueForKeyPath(Value(5), "mixer.video.transition.type");
    EXPECT_EQ(model->mixer()->video()->transition()->type(), 5);
}

TEST(VideoModel, SourceFollowsWhetherTheDecksSongHasVideo) {
    auto model = make<MXModel>();
    Ref<Turntable> deck = model->turntable1();
    Ref<TurntableVideo> video = deck->video();
    Watch source(*video, "videoSource");
    Watch active(*video, "visualizerActive");
    EXPECT_EQ(video->videoSource(), 1);
    EXPECT_TRUE(video->visualizerActive());

    // The song reports its video: no setter of the video model is called.
    deck->song()->setHasVideo(true);
    EXPECT_EQ(video->videoSource(), 0);
    EXPECT_FALSE(video->visualizerActive());
    EXPECT_EQ(source.last, Value(0));
    EXPECT_EQ(active.last, Value(false));
    video->setVideoSource(1);  // writes the source for songs with video
    EXPECT_EQ(video->videoSourceVideo(), 1);
    EXPECT_EQ(video->videoSourceAudio(), 1);
    video->setVideoSource(0);

    // A new song without video replaces the old one.
    const int before = source.count;
    deck->setSongTrack(Value(make<FakeTrack>()));
    EXPECT_EQ(video->videoSource(), 1);
    EXPECT_GT(source.count, before);
    EXPECT_EQ(source.last, Value(1));
    EXPECT_EQ(active.last, Value(true));
}

TEST(VideoModel, VisualizersStepThroughTheListWrapping) {
    struct Case {
        Value from;
        bool next;
        const char* to;
    } cases[] = {
        {Value("QOParticleTriangleGenerator"), true, "QORotatingShape"},
        {Value("QORotatingShape"), false, "QOParticleTriangleGenerator"},
        {Value("QORotatingShape"), true, "QOHalosGenerator"},
        {Value("QOParticleGenerator1"), false, "QOVerticalEQGenerator"},
        {Value("QOFlyingToasters"), false, "QOParticleTriangleGenerator"},
        {Value("QOFlyingToasters"), true, "QORotatingShape"},
        {Value(), true, "QORotatingShape"},
        {Value(), false, "QOParticleTriangleGenerator"},
    };
    auto video = make<TurntableVideo>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.description() + (c.next ? " next" : " prev"));
        video->setVisualizerType(c.from);
        c.next ? video->nextVisualizer() : video->prevVisualizer();
        EXPECT_EQ(video->visualizerType(), Value(c.to));
    }
}

TEST(VideoModel, TransitionTypesStepThroughTheListWrapping) {
    struct Case {
        std::int32_t from;
        bool next;
        std::int32_t to;
    } cases[] = {
        {0, true, 7},  {2, true, 0},   {0, false, 2}, {7, false, 0}, {6, false, 4}, {1, true, 0},  // not in the list
        {1, false, 0}, {-4, false, 0},
    };
    auto transition = make<VideoTransition>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.next ? " next" : " prev"));
        transition->setType(c.from);
        c.next ? transition->nextType() : transition->prevType();
        EXPECT_EQ(transition->type(), c.to);
    }
}

TEST(VideoModel, SizeToFitFollowsWhatTheDisplayAllowsAndTheAutomaticDefault) {
    struct Case {
        bool automatic, can, should, stored;
        bool sizeToFit, show;
    } cases[] = {
        {false, true, false, true, true, true},     // manual: the stored value, control offered
        {false, true, true, false, false, true},    //
        {true, true, true, false, true, false},     // automatic: the user's choice, no control
        {true, true, false, true, false, false},    //
        {false, false, false, false, true, false},  // the picture cannot be sized
        {true, false, false, false, true, false},   //
    };
    UserDefaults& defaults = UserDefaults::standard();
    auto video = make<TurntableVideo>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "automatic " << c.automatic << " can " << c.can << " should " << c.should
                                        << " stored " << c.stored);
        defaults.setObject(Value(c.automatic), kAutomatic);
        video->setCanSizeToFit(c.can);
        video->setShouldSizeToFit(c.should);
        video->setSizeToFit(c.stored);
        EXPECT_EQ(video->sizeToFit(), c.sizeToFit);
        EXPECT_EQ(video->showSizeToFit(), c.show);
    }
    // Choosing also sets the manual value.
    video->setShouldSizeToFit(true);
    defaults.setObject(Value(false), kAutomatic);
    video->setCanSizeToFit(true);
    EXPECT_TRUE(video->sizeToFit());

    // Changing the automatic default tells observers of both computed values.
    Watch show(*video, "showSizeToFit");
    Watch fit(*video, "sizeToFit");
    video->setShouldSizeToFit(false);
    video->setSizeToFit(true);
    fit.count = 0;
    defaults.setObject(Value(true), kAutomatic);
    EXPECT_EQ(show.count, 1);
    EXPECT_EQ(show.last, Value(false));
    EXPECT_EQ(fit.count, 1);
    EXPECT_EQ(fit.last, Value(false));
    defaults.removeObject(kAutomatic);
}

}  // namespace
