// SPDX-License-Identifier: GPL-3.0-or-later
// The effects pages from their shipped files, with the application's action
// model and the whole engine rendered on the same manual clock: fingers on
// the pad and the instant row heard in the deck's output.
#include <algorithm>
#include <cmath>

#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Effects/Catalogue/FXPackManager.h"
#include "Classes/EffectsScreens/MXTEffectTableViewCell.h"
#include "Classes/EffectsScreens/MXTEffectsInstantToolViewController.h"
#include "Classes/EffectsScreens/MXTEffectsManualToolViewController.h"
#include "Classes/EffectsScreens/MXTEffectsPadToolViewController.h"
#include "Classes/EffectsScreens/MXTEffectsPanelController.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/FX.h"
#include "Classes/Widgets/MXTEffectsPadControl.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestSignals.h"

namespace mixlo::test {
namespace {

class EffectsToolEngineTest : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        UserDefaults::standard().setObject(Value(false), "QOLimiterEnabled");
        RenderedEngine::SetUp();
        registerAllClasses();
        QOTMidiModelController::sharedInstance()->setStateKeyPathSource(&QOMidiModelMetadata::stateKeyPathForBinding);
        setScreenScale(1);
        window_ = makeWindow({512, 512}, 1);
    }
    void TearDown() override {
        tool_ = nullptr;
        window_ = nullptr;
        QOTMidiModelController::sharedInstance()->setStateKeyPathSource(nullptr);
        RenderedEngine::TearDown();
    }
    template <class Tool>
    Tool& show() {
        auto tool = make<Tool>(1, 0);
        tool->view()->setFrame(window_->bounds());
        window_->addSubview(Ref<View>(tool->view()));
        tool->beginAppearanceTransition(true, false);
        tool->endAppearanceTransition();
        tool_ = tool;
        return *tool;
    }
    // A constant level on deck 1 at 120 BPM, bars from the start.
    void playLevel() {
        const std::string path = (home.dir() / "level.wav").string();
        writeFile(path, 8.0, [](std::int64_t, float* frame) { frame[0] = frame[1] = 0.25f; });
        model.mixer()->setMasterCrossfade(0.0f);
        load(1, path);
        setGridAt120Bpm(*model.turntableNumber(1)->song());
        model.turntable1()->setIsPlaying(true);
    }
    static double rms(const std::vector<float>& samples, std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(samples.size() - from));
    }

    Ref<Window> window_;
    Ref<MXTAbstractDeckToolViewController> tool_;
};

// Held at parameter 0.4 and the filter's middle, the pad plays the gate in
// eighth-bar cycles; lifted, the slot is off and the level is the dry one.
TEST_F(EffectsToolEngineTest, AFingerOnThePadPlaysTheGateInBarLockedCyclesAndLiftingBringsBackTheDryLevel) {
    playLevel();
    model.turntable1()->fx1()->setType(Value("SVTempoGate"));
    run(0.5);
    const double dry = rms(out[0], out[0].size() - std::size_t(kRate / 4));
    auto& pad = dynamic_cast<MXTEffectsPadControl&>(*show<MXTEffectsPadToolViewController>().view()->viewWithTag(4));
    const Size s = pad.bounds().size;
    const double startParameter = model.turntable1()->fx1()->parameterValue();
    const Point at = pad.convertPoint({26 + 0.4 * (s.width - 52), s.height / 2}, nullptr);
    window_->dispatchTouch(1, TouchPhase::Began, at);
    EXPECT_TRUE(model.turntable1()->fx1()->enabled());
    EXPECT_NEAR(model.turntable1()->fx1()->parameterValue(), 0.4, 1.0 / 127);
    EXPECT_FLOAT_EQ(model.turntable1()->fx1()->wetDryValue(), 1.0f);
    out.clear();
    run(2.0);
    const std::vector<float>& l = out[0];
    const float level = *std::max_element(l.begin(), l.end());
    std::vector<std::size_t> openings;
    for (std::size_t i = 1; i < l.size(); ++i)
        if (l[i - 1] < 0.5f * level && l[i] >= 0.5f * level) openings.push_back(i);
    ASSERT_GE(openings.size(), 4u);
    const auto eighthBar = std::size_t(kRate / 4);
    for (std::size_t k = 1; k < openings.size(); ++k) EXPECT_EQ(openings[k] - openings[k - 1], eighthBar);

    window_->dispatchTouch(1, TouchPhase::Ended, at);
    EXPECT_FALSE(model.turntable1()->fx1()->enabled());
    EXPECT_NEAR(model.turntable1()->fx1()->parameterValue(), startParameter, 1.0 / 127);
    EXPECT_NEAR(model.turntable1()->effect("filter")->currentValue(), 0.5, 1e-6);
    run(0.5);
    EXPECT_NEAR(decibels(rms(out[0], out[0].size() - std::size_t(kRate / 4)) / dry), 0.0, 0.1);
}

// At the pad's top edge the filter is the high-pass at its highest cutoff:
// the low tone goes, the one above the cutoff stays.
TEST_F(EffectsToolEngineTest, ThePadsTopEdgeIsTheHighPass) {
    const std::string path = (home.dir() / "two-tones.wav").string();
    writeFile(path, 8, [](std::int64_t i, float* frame) {
        frame[0] = frame[1] = sineSample(50, i, 0.25f) + sineSample(16000, i, 0.25f);
    });
    load(1, path);
    model.mixer()->setMasterCrossfade(0.0f);
    model.turntable1()->setIsPlaying(true);
    auto& pad = dynamic_cast<MXTEffectsPadControl&>(*show<MXTEffectsPadToolViewController>().view()->viewWithTag(4));
    const std::size_t quarter = std::size_t(kRate / 4);
    auto levels = [&] {
        const std::vector<float> last(out[0].end() - std::ptrdiff_t(quarter), out[0].end());
        return std::pair{decibels(toneAmplitude(last, 50)), decibels(toneAmplitude(last, 16000))};
    };
    run(0.75);
    const auto [low0, high0] = levels();
    const Point top = pad.convertPoint({pad.bounds().midX(), 0}, nullptr);
    window_->dispatchTouch(1, TouchPhase::Began, top);
    EXPECT_NEAR(model.turntable1()->effect("filter")->currentValue(), 1.0, 1e-6);
    run(0.75);
    const auto [low1, high1] = levels();
    EXPECT_LT(low1, low0 - 40);
    EXPECT_NEAR(high1, high0, 6) << "above the 12 kHz cutoff";
    window_->dispatchTouch(1, TouchPhase::Ended, top);
}

// Sliding from "Absorb" to "Crush" ends the echo and holds the bit crusher,
// whose held samples are heard.
TEST_F(EffectsToolEngineTest, SlidingFromAbsorbToCrushHoldsTheBitCrusher) {
    const std::string path = (home.dir() / "tone.wav").string();
    writeFile(path, 8, [](std::int64_t i, float* frame) { frame[0] = frame[1] = sineSample(440, i, 0.5f); });
    load(1, path);
    model.mixer()->setMasterCrossfade(0.0f);
    model.turntable1()->setIsPlaying(true);
    View& root = *show<MXTEffectsInstantToolViewController>().view();
    const Point absorb = root.viewWithTag(1)->convertPoint({80, 120}, nullptr);
    const Point crush = root.viewWithTag(4)->convertPoint({80, 120}, nullptr);
    FX& instant = *model.turntable1()->instantFX();
    window_->dispatchTouch(1, TouchPhase::Began, absorb);
    run(0.2);
    EXPECT_EQ(instant.typeName(), "BCDelay");
    EXPECT_TRUE(instant.enabled());
    window_->dispatchTouch(1, TouchPhase::Moved, crush);
    EXPECT_EQ(instant.typeName(), "SVSampleRateReducer");
    EXPECT_TRUE(instant.enabled());
    run(0.5);
    out.clear();
    run(0.5);
    std::size_t runs13 = 0, others = 0, start = 0;
    for (std::size_t i = 1; i < out[0].size(); ++i) {
        if (out[0][i] == out[0][i - 1]) continue;
        (i - start == 13 ? runs13 : others)++;
        start = i;
    }
    EXPECT_GT(runs13, 1000u);
    EXPECT_LE(others, 2u);
    window_->dispatchTouch(1, TouchPhase::Ended, crush);
    EXPECT_FALSE(instant.enabled());
}

using Output = std::vector<std::vector<float>>;

// One second of deck 1 playing a 1 kHz tone through its slots as they are, on a fresh engine.
class EffectsPanelRendered : public EffectsToolEngineTest {
protected:
    Output renderTone() {
        RenderedEngine::TearDown();
        RenderedEngine::SetUp();
        model.mixer()->setMasterCrossfade(0.0f);
        const std::string path = (home.dir() / "tone.wav").string();
        writeFile(path, 2.0, [](std::int64_t i, float* frame) { frame[0] = frame[1] = sineSample(1000, i, 0.5f); });
        load(1, path);
        model.turntable1()->setIsPlaying(true);
        out.clear();
        run(1.0);
        model.turntable1()->setIsPlaying(false);
        return std::move(out);
    }
};

// "Flanger" chosen in the panel and the slot switched on with the manual
// page's button is heard as the same effect given by key path.
TEST_F(EffectsPanelRendered, AFlangerChosenInThePanelAndSwitchedOnIsHeardAsTheSameEffectGivenByKeyPath) {
    auto presenter = make<AppPopoverPresenter>();
    AppPopoverPresenter::setCurrent(presenter.get());
    window_ = makeWindow({1024, 768}, 1);
    View& page = *show<MXTEffectsManualToolViewController>().view();
    FX& fx = *model.turntable1()->fx1();
    fx.setType(Value("BCDelay"));
    tapAt(*window_, *page.viewWithTag(1), {20, 18});
    auto* nav = dynamic_cast<NavigationController*>(presenter->currentPopoverController()->contentViewController());
    ASSERT_TRUE(nav);
    Ref<MXTEffectsPanelController> panel(dynamic_cast<MXTEffectsPanelController*>(nav->topViewController()));
    ASSERT_TRUE(panel);
    TableView& table = *panel->tableView();
    table.layoutIfNeeded();
    MXTEffectTableViewCell* flanger = nullptr;
    for (const Ref<View>& sub : table.subviews())
        if (auto* cell = dynamic_cast<MXTEffectTableViewCell*>(sub.get());
            cell && cell->textLabel().text() == "Flanger" && table.indexPathForRowAtPoint(cell->center())->section == 0)
            flanger = cell;
    ASSERT_TRUE(flanger);
    tapAt(*window_, *flanger, {200, 20});
    EXPECT_EQ(fx.type(), Value("BCFlanger"));
    EXPECT_EQ(fx.typeSource(), 0);
    run(0.5);  // the panel goes away
    EXPECT_FALSE(presenter->currentPopoverController());
    tapAt(*window_, *page.viewWithTag(8), {10, 10});
    ASSERT_TRUE(fx.enabled());
    const float parameter = fx.parameterValue(), wetDry = fx.wetDryValue();
    const Output chosen = renderTone();

    // The action model's parameter moves the footer's knob.
    panel->setShowParameters(true);
    QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(32), "turntable1.fx1ParameterValue");
    EXPECT_NEAR(panel->parameterSlider()->value(), fx.parameterValue(), 1e-6);
    EXPECT_NEAR(fx.parameterValue(), 32.0 / 127, 0.01);
    presenter->dismissPopoverAnimated(false);
    AppPopoverPresenter::setCurrent(nullptr);

    model.setValueForKeyPath(Value(false), "turntable1.fx1.enabled");
    model.setValueForKeyPath(Value(), "turntable1.fx1.type");
    model.setValueForKeyPath(Value("BCFlanger"), "turntable1.fx1.type");
    model.setValueForKeyPath(Value(parameter), "turntable1.fx1.parameterValue");
    model.setValueForKeyPath(Value(wetDry), "turntable1.fx1.wetDryValue");
    model.setValueForKeyPath(Value(true), "turntable1.fx1.enabled");
    const Output reference = renderTone();
    model.setValueForKeyPath(Value(false), "turntable1.fx1.enabled");
    const Output dry = renderTone();
    EXPECT_TRUE(bitIdentical(chosen, reference));
    EXPECT_FALSE(bitIdentical(chosen, dry));
}

// A favourite chosen in the panel makes the slot's next-effect action step
// through the favourites, wrapping at their end.
TEST_F(EffectsToolEngineTest, AFavouriteChosenInThePanelMakesTheNextEffectActionStepThroughTheFavourites) {
    FXPackManager::sharedInstance().setFavoriteTypes(
        Value(Array{Value("BCPhaser"), Value("TQComplexer"), Value("TQDecay")}));
    auto presenter = make<AppPopoverPresenter>();
    AppPopoverPresenter::setCurrent(presenter.get());
    window_ = makeWindow({1024, 768}, 1);
    View& page = *show<MXTEffectsManualToolViewController>().view();
    tapAt(*window_, *page.viewWithTag(1), {20, 18});
    auto* nav = dynamic_cast<NavigationController*>(presenter->currentPopoverController()->contentViewController());
    ASSERT_TRUE(nav);
    Ref<MXTEffectsPanelController> panel(dynamic_cast<MXTEffectsPanelController*>(nav->topViewController()));
    ASSERT_TRUE(panel);
    SegmentedControl& segments = *panel->fxSectionSegmentedControl();
    tapAt(*window_, segments, {segments.rectForSegment(3).midX(), segments.rectForSegment(3).midY()});
    ASSERT_EQ(panel->selectedSection(), 3);
    TableView& table = *panel->tableView();
    table.layoutIfNeeded();
    View* complexer = nullptr;
    for (const Ref<View>& sub : table.subviews())
        if (auto* cell = dynamic_cast<MXTEffectTableViewCell*>(sub.get());
            cell && cell->textLabel().text() == "Complexer")
            complexer = cell;
    ASSERT_TRUE(complexer);
    tapAt(*window_, *complexer, {200, 20});
    FX& fx = *model.turntable1()->fx1();
    EXPECT_EQ(fx.type(), Value("TQComplexer"));
    EXPECT_EQ(fx.typeSource(), 1);
    QOMidiModel& actions = QOMidiModel::applicationMidiModel();
    for (const char* next : {"TQDecay", "BCPhaser", "TQComplexer"}) {
        actions.setValueForKeyPath(Value(127), "turntable1.fx1SelectNext");
        actions.setValueForKeyPath(Value(0), "turntable1.fx1SelectNext");
        EXPECT_EQ(fx.type(), Value(next));
    }
    run(0.5);
    AppPopoverPresenter::setCurrent(nullptr);
    FXPackManager::sharedInstance().setFavoriteTypes(Value());
}

}  // namespace
}  // namespace mixlo::test
