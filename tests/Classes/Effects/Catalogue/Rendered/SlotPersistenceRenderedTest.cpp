// SPDX-License-Identifier: GPL-3.0-or-later
// A slot's chosen effect written to the defaults file, read back by a new
// controller after the engine and the defaults start again, and heard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "Classes/Effects/Catalogue/MXFXSelectionController.h"
#include "Classes/Model/FX.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/Processes.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo {
namespace {

using Output = std::vector<std::vector<float>>;

class SlotPersistenceRendered : public test::RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        model.mixer()->setMasterCrossfade(0.0f);  // deck 1 at full level
        RenderThread::resetCounters();
    }
    void TearDown() override {
        EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
        RenderedEngine::TearDown();
    }
    FX& slot() { return *model.turntable1()->fx2(); }
    std::string path(const char* name) const { return (home.dir() / name).string(); }

    // One second of deck 1 playing a 1 kHz tone through its slots as they are, rendered on a fresh engine.
    Output renderTone() {
        TearDown();
        SetUp();
        writeFile(path("tone.wav"), 2.0, [](std::int64_t i, float* frame) {
            frame[0] = frame[1] =
                0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / kRate));
        });
        load(1, path("tone.wav"));
        model.turntable1()->setIsPlaying(true);
        out.clear();
        run(1.0);
        model.turntable1()->setIsPlaying(false);
        return std::move(out);
    }
};

TEST_F(SlotPersistenceRendered, AChosenEffectIsWrittenAndHeardAfterARestartAndClearingForgetsIt) {
    const std::string file = path("defaults.plist");
    {
        UserDefaults defaults(file);
        auto controller = make<MXFXSelectionController>(Ref<MXModel>(&model), defaults);
        slot().setTypeSource(0);
        slot().setType(Value("BCFlanger"));
        defaults.synchronize();
    }
    // Another reader takes the file as written.
    test::commandOutput("plistutil -i '" + file + "' -o '" + path("converted.plist") + "' -f bin");
    Dictionary stored = PropertyList::readFile(path("converted.plist")).dictionaryValue();
    EXPECT_EQ(stored.get("MXTurntable1AudioFX2Type"), Value("BCFlanger"));
    EXPECT_EQ(stored.get("MXTurntable1AudioFX2TypeSource"), Value(std::int64_t{0}));

    // The restart: the slot starts empty, the defaults and the controller anew.
    slot().setType(Value());
    Output restored;
    {
        UserDefaults defaults(file);
        auto controller = make<MXFXSelectionController>(Ref<MXModel>(&model), defaults);
        EXPECT_EQ(slot().type(), Value("BCFlanger"));
        slot().setEnabled(true);
        restored = renderTone();

        // Clearing the slot removes both keys from the file.
        slot().setEnabled(false);
        slot().setType(Value());
        defaults.synchronize();
    }
    stored = PropertyList::readFile(file).dictionaryValue();
    EXPECT_TRUE(stored.get("MXTurntable1AudioFX2Type").isNil());
    EXPECT_TRUE(stored.get("MXTurntable1AudioFX2TypeSource").isNil());

    // Heard as the same effect set by key path, and not as the dry deck.
    model.setValueForKeyPath(Value("BCFlanger"), "turntable1.fx2.type");
    model.setValueForKeyPath(Value(true), "turntable1.fx2.enabled");
    const Output reference = renderTone();
    model.setValueForKeyPath(Value(false), "turntable1.fx2.enabled");
    model.setValueForKeyPath(Value(), "turntable1.fx2.type");
    const Output dry = renderTone();
    EXPECT_TRUE(bitIdentical(restored, reference));
    EXPECT_FALSE(bitIdentical(restored, dry));
    ASSERT_FALSE(dry.empty());
    float peak = 0.0f;
    for (float x : dry[0]) peak = std::max(peak, std::abs(x));
    EXPECT_GT(peak, 0.1f);  // the tone was heard at all
}

}  // namespace
}  // namespace mixlo
