// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/App/AllClasses.h"
#include "Classes/Audio/MXTAudioController.h"
#include "Classes/SettingsScreens/AudioDevices/MXTAudioDevicesPanelEngine.h"
#include "Classes/SettingsScreens/AudioDevices/MXTAudioDevicesPanelViewController.h"
#include "platform/ui/TextRun.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {

// The panel's engine over a controller of the test's own, as the
// application's is over its shared one.
class ControllerPanelEngine : public MXTAudioDevicesPanelEngine {
public:
    explicit ControllerPanelEngine(Ref<MXTAudioController> controller) : controller_(std::move(controller)) {
        setCurrent(this);
    }
    ~ControllerPanelEngine() override { setCurrent(nullptr); }
    Ref<Object> audioController() override { return controller_; }
    void chooseOutputChannelPair(std::uint32_t pairIndex, bool monitor) override {
        controller_->chooseOutputChannelPair(pairIndex, monitor);
    }
    void chooseOutputDevice(const std::string& name) override { controller_->chooseOutputDevice(name); }

private:
    Ref<MXTAudioController> controller_;
};

// The panel shown in a sheet-sized window, as the user sees it: the texts of
// the last drawn frame from top to bottom, taps on its rows.
class ShownPanel {
public:
    static constexpr double kScale = 2;

    ShownPanel() {
        registerAllClasses();
        window = makeWindow({540, 620}, kScale);
        window->setCollectsTextRuns(true);
        panel = make<MXTAudioDevicesPanelViewController>();
        panel->view()->setFrame(window->bounds());
        window->addSubview(Ref<View>(panel->view()));
        panel->beginAppearanceTransition(true, false);
        panel->endAppearanceTransition();
        window->renderFrame();
    }
    ~ShownPanel() {
        panel->beginAppearanceTransition(false, false);
        panel->endAppearanceTransition();
    }
    TableView& table() { return panel->tableView(); }

    // The drawn runs from top to bottom (then left to right).
    std::vector<TextRun> runs() {
        window->renderFrame();
        std::vector<TextRun> shown = window->textRuns();
        std::stable_sort(shown.begin(), shown.end(), [](const TextRun& a, const TextRun& b) {
            return a.box.minY() != b.box.minY() ? a.box.minY() < b.box.minY() : a.box.minX() < b.box.minX();
        });
        return shown;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const TextRun& run : runs()) out.push_back(run.text);
        return out;
    }
    // The runs drawn inside a row.
    std::vector<TextRun> runsOfRow(IndexPath path) {
        const Rect row = table().convertRect(table().rectForRow(path), nullptr);
        std::vector<TextRun> inside;
        for (const TextRun& run : runs()) {
            const Point centre{run.box.midX() / kScale, run.box.midY() / kScale};
            if (row.contains(centre)) inside.push_back(run);
        }
        return inside;
    }
    bool checked(IndexPath path) {
        TableViewCell* cell = table().cellForRow(path);
        return cell && cell->accessoryType() == TableViewCellAccessory::Checkmark;
    }
    void tap(IndexPath path) {
        const Rect r = table().rectForRow(path);
        tapAt(*window, table(), {r.midX(), r.midY()});
    }

    Ref<Window> window;
    Ref<MXTAudioDevicesPanelViewController> panel;
};

}  // namespace mixlo::test
