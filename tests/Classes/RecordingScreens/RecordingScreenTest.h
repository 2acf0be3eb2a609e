// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Recording/Library/QORecordingLibrary.h"
#include "Classes/RecordingScreens/MXTRecordingPanelController.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/lists/TableViewCell.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Processes.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {

// The recording screens in a 1024x768 window over the whole engine, on the
// rendered engine's manual clock, with the application's popover presenter.
// Deck 1 plays a tone, so what is recorded is heard; recordings are WAV.
class RecordingScreenTest : public RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        registerAllClasses();
        UserDefaults::standard().setObject(Value(5), "MXRecordingFileType");
        setScreenScale(1);
        window_ = makeWindow({1024, 768}, 1);
        window_->setCollectsTextRuns(true);
        root_ = make<ViewController>();
        window_->setRootViewController(root_);
        popovers_ = make<AppPopoverPresenter>();
        popovers_->setRootViewController(root_.get());
        AppPopoverPresenter::setCurrent(popovers_.get());
        docs_ = QORecordingLibrary::documentsFolder();
        std::filesystem::create_directories(docs_);
        QORecordingLibrary::sharedLibrary().refresh();
    }
    void TearDown() override {
        if (model.recorder()->isRecording()) model.recorder()->setIsRecording(false);
        RunLoop::main().runUntil([&] { return !model.recorder()->isProcessing(); }, 30.0);
        popovers_->dismissPopoverAnimated(false);
        RunLoop::main().advance(1);
        AppPopoverPresenter::setCurrent(nullptr);
        window_->setRootViewController(nullptr);
        window_ = nullptr;
        QORecordingLibrary::sharedLibrary().refresh();
        UserDefaults::standard().removeObject("MXRecordingFileType");
        RenderedEngine::TearDown();
    }

    // The panel as the deck screen opens it: made by class name, in a
    // navigation stack, in the application's popover.
    void openPanel() {
        popovers_->presentPopover(
            [] {
                const ClassInfo* info = ClassRegistry::shared().classNamed("MXTRecordingPanelController");
                Ref<Object> made = info ? info->create() : nullptr;
                Ref<ViewController> panel(dynamic_cast<ViewController*>(made.get()));
                return panel ? Ref<ViewController>(make<NavigationController>(panel)) : nullptr;
            },
            {880, 18, 72, 28}, window_.get(), PopoverArrowUp);
        settle();
    }
    // Frame by frame, as the display would draw them, the engine rendering meanwhile.
    void settle(double seconds = 0.5) {
        for (int i = 0; i < 10; ++i) {
            run(seconds / 10);
            window_->renderFrame();
        }
    }
    NavigationController* navigation() {
        PopoverController* popover = popovers_->currentPopoverController();
        return popover ? dynamic_cast<NavigationController*>(popover->contentViewController()) : nullptr;
    }
    MXTRecordingPanelController& panel() {
        NavigationController* stack = navigation();
        EXPECT_NE(stack, nullptr) << "the popover shows the panel";
        return dynamic_cast<MXTRecordingPanelController&>(*stack->viewControllers().front());
    }
    TableView& table() { return *panel().tableView(); }
    TableViewCell& row(int r) {
        TableViewCell* cell = table().cellForRow({0, r});
        EXPECT_NE(cell, nullptr) << "row " << r;
        return *cell;
    }
    std::vector<std::string> rowNames() {
        std::vector<std::string> names;
        for (int r = 0; r < table().numberOfRows(0); ++r) names.push_back(row(r).textLabel().text());
        return names;
    }
    bool drawn(const std::string& text) {
        window_->renderFrame();
        return findTextRun(window_->textRuns(), text) != nullptr;
    }
    static Point centreOf(const View& v) { return v.convertPoint({v.bounds().midX(), v.bounds().midY()}, nullptr); }
    void tap(const View& v) {
        window_->dispatchTouch(1, TouchPhase::Began, centreOf(v));
        window_->dispatchTouch(1, TouchPhase::Ended, centreOf(v));
    }
    // A short recording file of the test's own, listed first.
    std::string addRecording(const std::string& fileName) {
        const std::string path = (std::filesystem::path(docs_) / fileName).string();
        writeSineFile(path, {}, 440.0, 0.2, 0.5f);
        QORecordingLibrary::sharedLibrary().addRecordingWithPath(path);
        return path;
    }
    static double durationOf(const std::string& path) { return std::stod(commandOutput("soxi -D '" + path + "'")); }

    std::string docs_;
    Ref<Window> window_;
    Ref<ViewController> root_;
    Ref<AppPopoverPresenter> popovers_;
};

}  // namespace mixlo::test
