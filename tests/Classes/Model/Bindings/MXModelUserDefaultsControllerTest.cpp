// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/Model/Bindings/MXModelUserDefaultsController.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/FileDefaults.h"
#include "tests/support/Processes.h"

using namespace mixlo;

namespace {
using MXModelUserDefaultsControllerTest = FileDefaults;
}  // namespace

TEST_F(MXModelUserDefaultsControllerTest, RestoresStoredValuesButNotSampleFiles) {
    defaults_->setObject(Value("Party"), "MXSamplePresetName");
    defaults_->setObject(Value(std::int64_t{5}), "MXSampleColorForPlayer3");
    defaults_->setObject(Value("/nowhere/kick.wav"), "MXSampleNameForPlayer1");
    defaults_->setObject(Value(0.3f), "MXTPreCueingVolume");
    defaults_->setObject(Value(8.0f), "MXAutoLoopBeatInterval");
    defaults_->setObject(Value(true), "MXShowElapsedTime");
    defaults_->setObject(Value(2), "MXMasterCrossfadeStyle");
    auto model = make<MXModel>();
    auto controller = make<MXModelUserDefaultsController>(model, *defaults_);

    EXPECT_EQ(model->valueForKeyPath("sampler.presetName"), Value("Party"));
    EXPECT_EQ(model->valueForKeyPath("sampler.player3.colorIndex").int64Value(), 5);
    EXPECT_TRUE(model->valueForKeyPath("sampler.player1.filePath").orNil().isNil());
    EXPECT_FLOAT_EQ(model->valueForKeyPath("mixer.preCueVolume").floatValue(), 0.3f);
    EXPECT_EQ(model->valueForKeyPath("mixer.masterCrossfadeStyle").intValue(), 2);
    for (const char* deck : {"turntable1.", "turntable2."}) {
        EXPECT_FLOAT_EQ(model->valueForKeyPath(std::string(deck) + "autoLoopBeatInterval").floatValue(), 8.0f);
        EXPECT_TRUE(model->valueForKeyPath(std::string(deck) + "display.showElapsedTime").boolValue());
    }
}

TEST_F(MXModelUserDefaultsControllerTest, WritesEveryChangeAndRemovesOnNil) {
    auto model = make<MXModel>();
    auto controller = make<MXModelUserDefaultsController>(model, *defaults_);
    // Restoring with nothing stored writes nothing back.
    EXPECT_TRUE(defaults_->objectForKey("MXTPreCueingVolume").isNil());

    model->setValueForKeyPath(Value(0.6f), "mixer.preCueVolume");
    model->setValueForKeyPath(Value(std::int64_t{4}), "sampler.player12.colorIndex");
    model->setValueForKeyPath(Value(0.5f), "turntable2.autoLoopBeatInterval");
    model->setValueForKeyPath(Value("Essentials"), "sampler.presetName");
    EXPECT_FLOAT_EQ(defaults_->floatForKey("MXTPreCueingVolume"), 0.6f);
    EXPECT_EQ(defaults_->integerForKey("MXSampleColorForPlayer12"), 4);
    EXPECT_FLOAT_EQ(defaults_->floatForKey("MXAutoLoopBeatInterval"), 0.5f);
    EXPECT_EQ(defaults_->stringForKey("MXSamplePresetName"), "Essentials");

    model->setValueForKeyPath(Value(), "sampler.presetName");
    EXPECT_TRUE(defaults_->objectForKey("MXSamplePresetName").isNil());
}

TEST_F(MXModelUserDefaultsControllerTest, SavesAllValuesWhenTheApplicationResignsActive) {
    auto model = make<MXModel>();
    auto controller = make<MXModelUserDefaultsController>(model, *defaults_);
    NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
    EXPECT_EQ(defaults_->objectForKey("MXMasterCrossfadeStyle").intValue(),
              model->valueForKeyPath("mixer.masterCrossfadeStyle").intValue());
    EXPECT_FALSE(defaults_->objectForKey("MXShowElapsedTime").isNil());
    EXPECT_TRUE(std::filesystem::exists(dir_ / "defaults.plist"));
}

TEST_F(MXModelUserDefaultsControllerTest, VideoChoicesReachTheFileAndComeBackAfterARestart) {
    {
        auto model = make<MXModel>();
        auto controller = make<MXModelUserDefaultsController>(model, *defaults_);
        model->turntable1()->video()->nextVisualizer();
        model->turntable2()->video()->prevVisualizer();
        model->mixer()->video()->transition()->prevType();
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
    }
    // Another reader takes the file as written.
    const std::string converted = dir_ / "converted.plist";
    mixlo::test::commandOutput("plistutil -i '" + dir_ / "defaults.plist" + "' -o '" + converted + "' -f bin");
    const Dictionary stored = PropertyList::readFile(converted).dictionaryValue();
    EXPECT_EQ(stored.get("MXVisualizerTypeDeck1"), Value("QOHalosGenerator"));
    EXPECT_EQ(stored.get("MXVisualizerTypeDeck2"), Value("QOParticleTriangleGenerator"));
    EXPECT_EQ(stored.get("PQVideoTransitionType").int64Value(), 2);

    defaults_ = std::make_unique<UserDefaults>(dir_ / "defaults.plist");
    auto model = make<MXModel>();
    auto controller = make<MXModelUserDefaultsController>(model, *defaults_);
    EXPECT_EQ(model->turntable1()->video()->visualizerType(), Value("QOHalosGenerator"));
    EXPECT_EQ(model->turntable2()->video()->visualizerType(), Value("QOParticleTriangleGenerator"));
    EXPECT_EQ(model->mixer()->video()->transition()->type(), 2);
}
