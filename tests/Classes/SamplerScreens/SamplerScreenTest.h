// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/SamplerScreens/MXTSamplerViewController.h"
#include "Classes/Widgets/MXTSampleButton.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextRun.h"
#include "tests/Classes/Sampler/SamplerEngine.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {

constexpr const char* kPack[] = {"Kick", "Snare", "Clap", "Closed Hat", "Open Hat", "Crash", "Air Horn", "Siren"};

// The sampler's screens in a 1024x768 window over the whole engine and the
// application's action model, on the rendered engine's manual clock, with
// the application's popover presenter; the pad panel is made by class name
// as the deck screen makes it.
class SamplerScreenTest : public SamplerEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        SamplerEngine::SetUp();
        registerAllClasses();
        QOTMidiModelController::sharedInstance()->setStateKeyPathSource(&QOMidiModelMetadata::stateKeyPathForBinding);
        setScreenScale(1);
        window_ = makeWindow({1024, 768}, 1);
        window_->setCollectsTextRuns(true);
        auto& center = NotificationCenter::defaultCenter();
        for (const char* name : {kQOSamplerWillAppear, kQOSamplerWillDisappear})
            observers_.push_back(
                center.addObserver(name, nullptr, [this](const Notification& n) { posted_.push_back(n.name); }));
    }
    void TearDown() override {
        observers_.clear();
        if (panel_) hide();
        panel_ = nullptr;
        window_ = nullptr;
        QOTMidiModelController::sharedInstance()->setStateKeyPathSource(nullptr);
        SamplerEngine::TearDown();
    }
    // The panel as the deck screens make it, by class name, shown in the window.
    void show(int deck, int viewMode) {
        Ref<MXTAbstractDeckToolViewController> made =
            MXTAbstractDeckToolViewController::makeDeckTool("MXTSamplerViewController", deck, viewMode);
        panel_ = Ref<MXTSamplerViewController>(dynamic_cast<MXTSamplerViewController*>(made.get()));
        ASSERT_TRUE(panel_);
        window_->addSubview(Ref<View>(panel_->view()));
        panel_->beginAppearanceTransition(true, false);
        panel_->endAppearanceTransition();
    }
    void hide() {
        panel_->beginAppearanceTransition(false, false);
        panel_->view()->removeFromSuperview();
        panel_->endAppearanceTransition();
    }
    MXTSampleButton& padButton(int k) {
        return dynamic_cast<MXTSampleButton&>(*panel_->view()->viewWithTag(MXTSamplerViewController::kPadTagBase + k));
    }
    Rect inWindow(const View& v) const { return v.convertRect(v.bounds(), nullptr); }
    void fillPads(int first, int count) {
        const std::string pack = resourcesFolder() + "/Samples/Essentials/";
        for (int n = first; n < first + count; ++n)
            pad(n).setFileURL(Value(Url::fileURL(pack + kPack[n - first] + ".wav")));
    }
    void touchDown(const View& v) { window_->dispatchTouch(1, TouchPhase::Began, centreOf(v)); }
    void touchUp(const View& v) { window_->dispatchTouch(1, TouchPhase::Ended, centreOf(v)); }
    static Point centreOf(const View& v) { return v.convertPoint({v.bounds().midX(), v.bounds().midY()}, nullptr); }
    void tap(const View& v) {
        touchDown(v);
        touchUp(v);
    }

    TempFolder folder_;
    Ref<Window> window_;
    Ref<MXTSamplerViewController> panel_;
    std::vector<Ref<NotificationObserver>> observers_;
    std::vector<std::string> posted_;
};

// The panel under a root controller with the application's popover presenter,
// for the screens the pad panel opens in a popover.
class SamplerPopoverScreenTest : public SamplerScreenTest {
protected:
    void SetUp() override {
        SamplerScreenTest::SetUp();
        root_ = make<ViewController>();
        window_->setRootViewController(root_);
        popovers_ = make<AppPopoverPresenter>();
        popovers_->setRootViewController(root_.get());
        AppPopoverPresenter::setCurrent(popovers_.get());
    }
    void TearDown() override {
        popovers_->dismissPopoverAnimated(false);
        RunLoop::main().advance(1);
        AppPopoverPresenter::setCurrent(nullptr);
        if (panel_) hide();
        panel_ = nullptr;
        window_->setRootViewController(nullptr);
        SamplerScreenTest::TearDown();
    }
    // Frame by frame, as the display would draw them.
    void settle(double seconds = 0.5) {
        for (int i = 0; i < 10; ++i) {
            RunLoop::main().advance(seconds / 10);
            window_->renderFrame();
        }
    }

    Ref<ViewController> root_;
    Ref<AppPopoverPresenter> popovers_;
};

}  // namespace mixlo::test
