// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Classes/Midi/ActionModel/QOMidiApplication.h"
#include "Classes/Midi/ActionModel/QOMidiMixer.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Widgets/MXTKillSlider.h"
#include "Classes/Widgets/MXTMixerSlider.h"
#include "MixloTestPaths.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/InterfaceFile.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {

// The events a control sent, in order, by name.
class EventLog {
public:
    void watch(Control& control, const std::string& name) {
        static constexpr std::pair<unsigned, const char*> kEvents[] = {
            {ControlEventTouchDown, "down"},
            {ControlEventTouchUpInside, "up inside"},
            {ControlEventTouchUpOutside, "up outside"},
            {ControlEventTouchCancel, "cancel"},
            {ControlEventValueChanged, "changed"},
        };
        for (const auto& [mask, event] : kEvents) {
            std::string line = name + " " + event;
            control.addTarget(
                nullptr, [this, line](Control&) { lines.push_back(line); }, mask);
        }
    }
    std::vector<std::string> take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
};

// The widgets of DeckWidgets.json on a headless window, bound to deck 1 of
// the application's action model as a deck tool binds them: the interface
// file's attributes through the bindings, the hidden kill and cut controls
// and the bounce buttons in code, with touch actions. Deck 1 holds a stopped
// 60-s song at 128 BPM; touches go through the window.
class BoundWidgetsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UserDefaults::standard().removeObject("MXTFineAdjustSpeedSlider");
        MXModel& dj = MXModel::sharedMXModel();
        dj.mixer()->setMasterCrossfade(0.5f);
        Turntable& d = deck();
        d.setIsPlaying(false);
        d.setLooping(false);
        d.unload();
        d.song()->setDuration(60.0f);
        d.song()->setBpm(128.0f);
        d.song()->setLoadingSuccess(true);
        for (const char* e : {"tempo", "lowEQ", "gain", "filter"}) d.effect(e)->reset();

        Ref<Error> error;
        auto loaded = InterfaceFile::loadFile(
            std::string(MIXLO_SOURCE_DIR) + "/tests/Classes/Widgets/Bound/files/DeckWidgets.json", nullptr, &error);
        ASSERT_TRUE(loaded) << (error ? error->localizedDescription() : "");
        objects = loaded->objects;
        root = loaded->root;
        window = makeWindow({400, 460}, 1);
        window->setCollectsTextRuns(true);
        window->addSubview(root);
        kill().setThumbImage(Image::draw({20, 20}, 1, [](cairo_t*) {}), ControlStateNormal);

        bindControlsWithTurntableNumber(*root, 1);
        QOTMidiModelController& midi = *QOTMidiModelController::sharedInstance();
        midi.bindKey(kill().killControl().get(), "", "turntable1.lowEQKill", false);
        midi.bindKey(crossfader().cutControl().get(), "selected", "mixer.cutCrossfade", false,
                     Dictionary{{"addTouchActions", Value(true)}, {"modelKeyPath", Value::null()}});
        for (const char* id : {"bounce1", "bounce05", "bounce025"}) {
            std::string beats = std::string(id).substr(6);
            midi.bindKey(objects[id].get(), "", "turntable1.bounceLoop" + beats + "BeatInterval", false);
        }
        window->renderFrame();
    }
    void TearDown() override {
        QOTMidiModelController& midi = *QOTMidiModelController::sharedInstance();
        if (root) {
            unbindControls(*root);
            midi.unbindFromMidiModel(*kill().killControl());
            midi.unbindFromMidiModel(*crossfader().cutControl());
            for (const char* id : {"bounce1", "bounce05", "bounce025"}) midi.unbindFromMidiModel(*objects[id]);
            root->removeFromSuperview();
        }
        QOMidiModel& app = QOMidiModel::applicationMidiModel();
        app.turntableNumber(1)->invalidateAllKeyDownTimers();
        app.mixer()->invalidateAllKeyDownTimers();
        app.application()->invalidateAllKeyDownTimers();
        deck().setIsPlaying(false);
        deck().setLooping(false);
        UiTest::TearDown();
    }

    template <class T = View>
    T& view(const std::string& id) {
        return dynamic_cast<T&>(*objects.at(id));
    }
    MXTKillSlider& kill() { return view<MXTKillSlider>("kill"); }
    MXTMixerSlider& crossfader() { return view<MXTMixerSlider>("crossfader"); }
    static Turntable& deck() { return *MXModel::sharedMXModel().turntableNumber(1); }
    static float effect(const char* name) { return deck().effect(name)->currentValue(); }
    static float crossfade() { return MXModel::sharedMXModel().mixer()->masterCrossfade(); }

    // A finger at a point of a view's own (unturned) coordinates.
    void touch(TouchPhase phase, const View& v, Point at, int finger = 1) {
        window->dispatchTouch(finger, phase, v.convertPoint(at, nullptr));
    }
    void tap(const View& v, Point at) {
        touch(TouchPhase::Began, v, at);
        touch(TouchPhase::Ended, v, at);
    }
    // Down at `from`, through `steps` moves to `to`, not lifted.
    void drag(const View& v, Point from, Point to, int steps = 1) {
        touch(TouchPhase::Began, v, from);
        for (int i = 1; i <= steps; ++i) {
            double f = double(i) / steps;
            touch(TouchPhase::Moved, v, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
    }
    // Long enough that the next touch is a first tap.
    void pause() { advance(1.0); }

    Ref<Window> window;
    Ref<View> root;
    std::map<std::string, Ref<View>, std::less<>> objects;
    EventLog events;
};

}  // namespace mixlo::test
