// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Analysis/QOProcessingLibraryController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

inline constexpr const char* kMXTProcessingProgressCellIdentifier = "ProgressCell";

// The logic of the panel that runs a library batch analysis over the media
// items the user chose: one row per running analysis (or a free row), a
// footer counting the analysed tracks, and a cancel action. While the batch
// runs it stops the audio graph if nothing plays, so that the analysis has
// the processor to itself, keeps the application running in the background,
// and says so under "MXTAnalyzeLibraryActive" in the application state
// dictionary. When the batch ends or is cancelled the panel closes itself.
// The view binds to it. Main thread.
class MXTProcessingLibraryPanelController : public Object, public QOProcessingLibraryControllerDelegate {
    MIXLO_OBJECT(MXTProcessingLibraryPanelController)
public:
    // What the panel does to the rest of the application.
    class Environment {
    public:
        virtual ~Environment() = default;
        virtual bool isAnythingPlaying() = 0;
        virtual void startGraph() = 0;
        virtual void stopGraph() = 0;
        virtual bool isApplicationActive() = 0;
        virtual void setDisplayLinkPaused(bool paused) = 0;
        // The track to analyse for a media item; none to analyse the item itself.
        virtual std::optional<Ref<Object>> trackForMediaObject(const Ref<Object>&) { return std::nullopt; }
    };
    // The application's: the shared audio controller, and the active state as
    // the application's life-cycle notifications announce it.
    static std::shared_ptr<Environment> applicationEnvironment();

    explicit MXTProcessingLibraryPanelController(const std::vector<Ref<Object>>& mediaItems,
                                                 std::shared_ptr<Environment> environment = applicationEnvironment());
    ~MXTProcessingLibraryPanelController() override;

    const Ref<QOProcessingLibraryController>& processingLibraryController() const { return batch_; }
    // Closes the panel (animated or not); set by the view that shows it.
    void setDismissHandler(std::function<void(bool animated)> dismiss) { dismiss_ = std::move(dismiss); }
    // Told after rows or the footer changed; set by the view that shows them.
    void setChangeHandler(std::function<void()> changed) { changed_ = std::move(changed); }

    std::string navigationTitle() const;
    // One entry per row: the processor info of a running analysis, or null for a free row.
    const std::vector<Ref<ObservableDictionary>>& currentProcessorInfos() const { return rows_; }
    std::size_t numberOfRows() const { return rows_.size(); }
    // What row i shows: its progress and title; 0 and no title for a free row.
    float progressOfRow(std::size_t row) const;
    std::optional<std::string> titleOfRow(std::size_t row) const;
    // Rows whose content changed since the last call, and whether all rows must be reloaded.
    std::vector<std::size_t> takeUpdatedRows();
    bool takeNeedsReload();
    const std::string& footerText() const { return footerText_; }
    static constexpr float kFooterHeight = 50.0f;

    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void a_cancel();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // The batch's delegate.
    void didStartProcessing(const Ref<ObservableDictionary>& info) override;
    void didUpdateProcessingProgress(const Ref<ObservableDictionary>& info) override;
    void didFinishProcessing(const Ref<ObservableDictionary>& info) override;
    std::optional<Ref<Object>> trackForMediaObject(const Ref<Object>& mediaObject) override;

    void updateFooter();

private:
    void runningStateChanged(bool running);
    void dismiss();
    void changed() {
        if (changed_) changed_();
    }
    std::ptrdiff_t rowOf(const Ref<ObservableDictionary>& info) const;

    std::shared_ptr<Environment> environment_;
    std::function<void(bool)> dismiss_;
    std::function<void()> changed_;
    Ref<QOProcessingLibraryController> batch_;
    std::vector<Ref<ObservableDictionary>> rows_;
    std::vector<std::size_t> updatedRows_;
    bool needsReload_ = false;
    std::string footerText_;
    std::vector<Ref<Observation>> batchObservations_;
    std::vector<Ref<NotificationObserver>> applicationObservers_;
};

}  // namespace mixlo
