// SPDX-License-Identifier: GPL-3.0-or-later
// Every catalogue effect reached with the first slot's select key on a
// playing deck, switched on with the enable key: the engine effects play,
// and only those whose engine is still missing fail to build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "Classes/Effects/Catalogue/EffectsCatalogueClasses.h"
#include "Classes/Effects/Engine/TQPresetClasses.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/FX.h"
#include "effects/TQMixloEffectInterface.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

class EngineCatalogueOnADeck : public test::RenderedEngine {
protected:
    static void write(std::string_view keyPath, double v) {
        QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(v), keyPath);
    }
    Turntable& deck() { return *model.turntableNumber(1); }
};

TEST_F(EngineCatalogueOnADeck, SelectNextReachesEveryTypeAndTheBuiltOnesPlay) {
    registerEffectsCatalogueClasses();  // the select keys step through the catalogue
    model.mixer()->setMasterCrossfade(0.0f);
    const std::string path = (home.dir() / "tone.wav").string();
    ASSERT_TRUE(test::writeSineFile(path, {}, 220.0, 60.0, 0.25f));
    load(1, path);
    deck().setIsPlaying(true);
    run(0.5);
    float dryPeak = 0;
    for (float v : out[0]) dryPeak = std::max(dryPeak, std::fabs(v));
    ASSERT_GT(dryPeak, 0.01f);
    // The preset classes whose engine effect this build lacks, and those of
    // the loopers, delays, reverbs and modulation effects, whose peak must
    // stay below twice the input's.
    std::set<std::string> unbuilt, bounded;
    const std::set<std::int32_t> boundedTypes{3, 4, 7, 8, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21};
    for (const TQPresetClass& preset : tqPresetClasses()) {
        if (!createEffectEngine(preset.type, kSessionSampleRate)) unbuilt.insert(preset.classInfo().name());
        if (boundedTypes.count(preset.type)) bounded.insert(preset.classInfo().name());
    }

    test::LogCapture log;
    std::set<std::string> visited;
    for (int step = 0; step < 39; ++step) {
        write("turntable1.fx1SelectNext", 127);
        const std::string type = deck().fx1()->typeName();
        visited.insert(type);
        write("turntable1.fx1ParameterValue", 80);
        write("turntable1.fx1WetDryValue", 127);
        write("turntable1.fx1Enabled", 127);
        const std::size_t from = out[0].size();
        run(1.0);
        write("turntable1.fx1Enabled", 127);
        run(0.1);
        float loudest = 0;
        for (std::size_t i = from; i < out[0].size(); ++i) {
            ASSERT_TRUE(std::isfinite(out[0][i])) << type;
            loudest = std::max(loudest, std::fabs(out[0][i]));
        }
        if (bounded.count(type)) {
            EXPECT_LT(loudest, 2 * dryPeak) << type;
        }
    }
    EXPECT_EQ(visited.size(), 39u) << deck().fx1()->typeList().size();
    for (const std::string& line : log.lines) {
        const std::string prefix = "Failed to initialize FX: ";
        if (line.rfind(prefix, 0) != 0) continue;
        EXPECT_TRUE(unbuilt.count(line.substr(prefix.size()))) << line;
    }
}

// A looper and a delay in the instant slot and in the optional slot, set
// through the model's key paths: each builds and renders.
TEST_F(EngineCatalogueOnADeck, LooperAndDelayBuildInTheInstantAndOptionalSlots) {
    model.mixer()->setMasterCrossfade(0.0f);
    const std::string path = (home.dir() / "tone.wav").string();
    ASSERT_TRUE(test::writeSineFile(path, {}, 220.0, 30.0, 0.25f));
    load(1, path);
    deck().setIsPlaying(true);
    run(0.5);
    test::LogCapture log;
    QOMidiModel& app = QOMidiModel::applicationMidiModel();
    for (const std::string slot : {"instantFX", "optionalFx"}) {
        for (const char* type : {"TQAutoMat", "TQPitchDelayXX3"}) {
            SCOPED_TRACE(slot + " " + type);
            app.setValueForKeyPath(Value(type), "turntable1." + slot + ".type");
            app.setValueForKeyPath(Value(true), "turntable1." + slot + ".enabled");
            const std::size_t from = out[0].size();
            run(1.5);
            app.setValueForKeyPath(Value(false), "turntable1." + slot + ".enabled");
            run(0.2);
            for (std::size_t i = from; i < out[0].size(); ++i) ASSERT_TRUE(std::isfinite(out[0][i]));
        }
    }
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("Failed to initialize FX"), std::string::npos) << line;
}

}  // namespace
}  // namespace mixlo
