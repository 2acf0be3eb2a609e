// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "platform/runtime/StringTable.h"

using namespace mixlo;
using namespace mixlo::test;

TEST(Sampler, PressWhileLoadingPlaysOnLoadAndFailedLoadsStaySilent) {
    auto sampler = make<Sampler>();
    Ref<SamplePlayer> pad = sampler->playerNumber(1);
    pad->setFilePath("/samples/kick.wav");
    pad->setPlaying(true);
    EXPECT_FALSE(pad->playing());
    pad->setLoadingStatus(2);
    EXPECT_TRUE(pad->playing());
    EXPECT_TRUE(sampler->playing());

    pad->setFileURL(pad->fileURL());  // the same sound again stops and reloads
    EXPECT_FALSE(pad->playing());
    EXPECT_EQ(pad->loadingStatus(), 0);
    pad->setLoadingStatus(1);
    pad->setPlaying(true);
    pad->setLoadingStatus(1);
    EXPECT_FALSE(pad->playing());
}

TEST(Sampler, DeckFacadesOffsetThePlayers) {
    for (auto [perDeck, first] : {std::pair{6, 7}, std::pair{4, 5}}) {
        auto sampler = make<Sampler>(perDeck);
        EXPECT_EQ(sampler->turntableNumber(2)->playerNumber(1)->number(), first);
        EXPECT_EQ(sampler->valueForKeyPath("turntable1.player6.number"), Value(6));
        EXPECT_EQ(sampler->turntableNumber(3), nullptr);
    }
    LogCapture log;
    auto sampler = make<Sampler>();
    EXPECT_EQ(sampler->playerNumber(13), nullptr);
    EXPECT_TRUE(sampler->valueForKey("player0").isNil());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Warning: accessing invalid sample player 13 in Sampler",
                                                   "Warning: accessing invalid sample player 0 in Sampler"}));
}

TEST(Sampler, HandChangesOfLoadedPadsClearThePresetName) {
    struct Case {
        const char* name;
        bool loaded;
        void (*change)(SamplePlayer&);
        Value expected;
    } cases[] = {
        {"recolour empty pad", false, [](SamplePlayer& p) { p.setColorIndex(3); }, "Essentials"},
        {"fill empty pad", false, [](SamplePlayer& p) { p.setFilePath("/s/a.wav"); }, "Essentials"},
        {"recolour loaded pad", true, [](SamplePlayer& p) { p.setColorIndex(3); }, ""},
        {"replace sound", true, [](SamplePlayer& p) { p.setFilePath("/s/b.wav"); }, ""},
        {"empty the pad", true, [](SamplePlayer& p) { p.setFilePath(""); }, "Essentials"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sampler = make<Sampler>();
        Ref<SamplePlayer> pad = sampler->playerNumber(4);
        if (c.loaded) pad->setFilePath("/s/a.wav");
        sampler->setPresetName("Essentials");
        c.change(*pad);
        EXPECT_EQ(sampler->presetName(), c.expected);
    }
}

TEST(SamplePlayer, BuiltInSamplesReadBackRelativeToTheResources) {
    auto pad = make<SamplePlayer>(1);
    pad->setFilePath("Samples/clap.wav");
    EXPECT_EQ(pad->filePath(), Value("Samples/clap.wav"));
    EXPECT_EQ(pad->name(), Value("clap"));
    pad->setFilePath("/elsewhere/clap.wav");
    EXPECT_EQ(pad->filePath(), Value("/elsewhere/clap.wav"));
}

TEST(SamplePlayer, RelativePathsStayInsideTheResources) {
    const std::string resources = resourcesFolder();
    struct Case {
        const char* path;
        std::string url;  // empty: resolves to no file
    };
    const Case cases[] = {
        {"Samples/./Essentials/../clap.wav", resources + "/Samples/clap.wav"},
        {"../secret.wav", ""},
        {"Samples/../../etc/passwd", ""},
        {"Samples/../..", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto pad = make<SamplePlayer>(1);
        LogCapture log;
        pad->setFilePath(Value(c.path));
        if (!c.url.empty()) {
            EXPECT_EQ(pad->fileURL().urlValue().path(), c.url);
            EXPECT_EQ(pad->loadingStatus(), 0);
            continue;
        }
        EXPECT_TRUE(pad->fileURL().isNilOrNull());
        EXPECT_EQ(pad->loadingStatus(), 1) << "a failed load";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("Warning: "), std::string::npos);
        pad->setPlaying(true);
        EXPECT_FALSE(pad->playing());
    }
}
