// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXTProcessingLibraryPanelController.h"

#include <algorithm>

#include "Classes/Audio/QOAudioController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTProcessingLibraryPanelController, Object) { builder.mainThreadOnly(); }

namespace {

class ApplicationEnvironment : public MXTProcessingLibraryPanelController::Environment {
public:
    ApplicationEnvironment() {
        auto& center = NotificationCenter::defaultCenter();
        becameActive_ = center.addObserver(kApplicationDidBecomeActiveNotification, nullptr,
                                           [this](const Notification&) { active_ = true; });
        resigned_ = center.addObserver(kApplicationWillResignActiveNotification, nullptr,
                                       [this](const Notification&) { active_ = false; });
    }
    bool isAnythingPlaying() override {
        QOAudioController* audio = QOAudioController::sharedInstance();
        return audio && audio->isAnythingPlaying();
    }
    void startGraph() override {
        if (QOAudioController* audio = QOAudioController::sharedInstance()) audio->startGraph();
    }
    void stopGraph() override {
        if (QOAudioController* audio = QOAudioController::sharedInstance()) audio->stopGraph();
    }
    bool isApplicationActive() override { return active_; }
    // The screen-refresh timer belongs to the window, which this build does not show yet.
    void setDisplayLinkPaused(bool) override {}

private:
    bool active_ = true;
    Ref<NotificationObserver> becameActive_, resigned_;
};

}  // namespace

std::shared_ptr<MXTProcessingLibraryPanelController::Environment>
MXTProcessingLibraryPanelController::applicationEnvironment() {
    return std::make_shared<ApplicationEnvironment>();
}

MXTProcessingLibraryPanelController::MXTProcessingLibraryPanelController(const std::vector<Ref<Object>>& mediaItems,
                                                                         std::shared_ptr<Environment> environment)
    : environment_(std::move(environment)), batch_(make<QOProcessingLibraryController>()) {
    rows_.reserve(10);
    batch_->setDelegate(this);
    batchObservations_.push_back(batch_->observe("isProcessing", ObservingNew | ObservingOld, [this](const Change& c) {
        const bool was = c.oldValue.boolValue(), is = c.newValue.boolValue();
        if (was != is) runningStateChanged(is);
    }));
    for (const char* key : {"trackCount", "analyzedTrackCount"})
        batchObservations_.push_back(batch_->observe(key, ObservingNew, [this](const Change&) { updateFooter(); }));
    batch_->setTracks(mediaItems);
    updateFooter();
}

MXTProcessingLibraryPanelController::~MXTProcessingLibraryPanelController() {
    batchObservations_.clear();
    applicationObservers_.clear();
    batch_->setDelegate(nullptr);
}

std::string MXTProcessingLibraryPanelController::navigationTitle() const { return localizedString("Analyze Library"); }

float MXTProcessingLibraryPanelController::progressOfRow(std::size_t row) const {
    if (row >= rows_.size() || !rows_[row]) return 0.0f;
    return rows_[row]->objectForKey("progress").floatValue();
}

std::optional<std::string> MXTProcessingLibraryPanelController::titleOfRow(std::size_t row) const {
    if (row >= rows_.size() || !rows_[row]) return std::nullopt;
    return rows_[row]->objectForKey("displayTitle").stringValue();
}

std::vector<std::size_t> MXTProcessingLibraryPanelController::takeUpdatedRows() {
    std::vector<std::size_t> rows;
    rows.swap(updatedRows_);
    return rows;
}

bool MXTProcessingLibraryPanelController::takeNeedsReload() { return std::exchange(needsReload_, false); }

void MXTProcessingLibraryPanelController::viewWillAppear() {
    auto& center = NotificationCenter::defaultCenter();
    applicationObservers_.push_back(
        center.addObserver(kApplicationDidEnterBackgroundNotification, nullptr,
                           [this](const Notification&) { applicationDidEnterBackground(); }));
    // The return from the background is announced as the application becoming active again.
    applicationObservers_.push_back(
        center.addObserver(kApplicationDidBecomeActiveNotification, nullptr,
                           [this](const Notification&) { applicationWillEnterForeground(); }));
}

void MXTProcessingLibraryPanelController::viewDidAppear() {
    batch_->start();
    // Nothing to analyse (no chosen song made a track): the batch never
    // runs, so nothing would close the panel.
    if (!batch_->isProcessing()) {
        updateFooter();
        dismiss();
    }
}

void MXTProcessingLibraryPanelController::viewWillDisappear() {
    batch_->cancel();
    applicationObservers_.clear();
}

void MXTProcessingLibraryPanelController::a_cancel() {
    if (batch_->isProcessing())
        batch_->cancel();  // the panel closes as the batch stops
    else
        dismiss();
}

void MXTProcessingLibraryPanelController::applicationDidEnterBackground() {
    if (batch_->isProcessing()) environment_->startGraph();
}

void MXTProcessingLibraryPanelController::applicationWillEnterForeground() {
    if (!batch_->isProcessing() || environment_->isAnythingPlaying()) return;
    Ref<MXTProcessingLibraryPanelController> self(this);
    RunLoop::main().dispatchAsync([self] {
        if (!self->environment_->isAnythingPlaying()) self->environment_->stopGraph();
    });
}

std::ptrdiff_t MXTProcessingLibraryPanelController::rowOf(const Ref<ObservableDictionary>& info) const {
    auto it = std::find(rows_.begin(), rows_.end(), info);
    return it == rows_.end() || !info ? -1 : it - rows_.begin();
}

void MXTProcessingLibraryPanelController::didStartProcessing(const Ref<ObservableDictionary>& info) {
    auto freeRow = std::find(rows_.rbegin(), rows_.rend(), Ref<ObservableDictionary>());
    if (freeRow != rows_.rend()) {
        *freeRow = info;
        updatedRows_.push_back(static_cast<std::size_t>(rows_.rend() - freeRow - 1));
    } else {
        rows_.push_back(info);
        needsReload_ = true;
    }
    changed();
}

void MXTProcessingLibraryPanelController::didUpdateProcessingProgress(const Ref<ObservableDictionary>& info) {
    if (const std::ptrdiff_t row = rowOf(info); row >= 0) {
        updatedRows_.push_back(static_cast<std::size_t>(row));
        changed();
    }
}

void MXTProcessingLibraryPanelController::didFinishProcessing(const Ref<ObservableDictionary>& info) {
    // Rows are never removed while the panel shows: a free row waits for the next analysis.
    if (const std::ptrdiff_t row = rowOf(info); row >= 0) {
        rows_[static_cast<std::size_t>(row)] = nullptr;
        updatedRows_.push_back(static_cast<std::size_t>(row));
        changed();
    }
}

std::optional<Ref<Object>> MXTProcessingLibraryPanelController::trackForMediaObject(const Ref<Object>& mediaObject) {
    return environment_->trackForMediaObject(mediaObject);
}

void MXTProcessingLibraryPanelController::updateFooter() {
    const auto analysed = static_cast<std::uint64_t>(batch_->analyzedTrackCount());
    const auto all = static_cast<std::uint64_t>(batch_->trackCount());
    if (analysed != 0 || batch_->isProcessing())
        footerText_ = format(localizedString("analyzeProgressText"), analysed, all);
    else
        footerText_ = format(localizedString("analyzeStatusText"), all);
    changed();
}

void MXTProcessingLibraryPanelController::runningStateChanged(bool running) {
    if (running) {
        if (!environment_->isAnythingPlaying()) {
            environment_->setDisplayLinkPaused(true);
            environment_->stopGraph();
        }
    } else {
        environment_->setDisplayLinkPaused(false);
        if (!environment_->isApplicationActive()) {
            if (!environment_->isAnythingPlaying()) environment_->stopGraph();
        } else {
            environment_->startGraph();
        }
    }
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(running), kMXTAnalyzeLibraryActive);
    updateFooter();
    if (!running) {
        rows_.clear();
        needsReload_ = true;
        dismiss();
    }
}

void MXTProcessingLibraryPanelController::dismiss() {
    if (dismiss_) dismiss_(true);
}

}  // namespace mixlo
