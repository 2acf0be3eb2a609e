// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/RecordingScreens/MXTRecordingPanelController.h"

#include <algorithm>

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Transformers/TimeSecondsTransformer.h"
#include "Classes/Recording/Library/QORecordingLibrary.h"
#include "Classes/ScreenSupport/MXTAudioItemEditViewController.h"
#include "Classes/ScreenSupport/PanelButtonStyle.h"
#include "Classes/Widgets/MXTAudioItemCell.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SingleArgumentFormat.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"

namespace mixlo {

namespace {
using C = MXTRecordingPanelController;

std::string text(std::string_view key) { return localizedString(key); }

void startMixRecording(Recorder& recorder) {
    recorder.setIsRecording(true);
    QOTAnalyticsController::logEvent(QOTAnalyticsController::kStartRecordingEvent);
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTRecordingPanelController, ViewController) {
    builder.mainThreadOnly()
        .property(
            "recordButton", [](C& c) { return Value(static_cast<Object*>(c.recordButton_.get())); },
            [](C& c, const Value& v) { c.recordButton_ = v.objectAs<Button>(); })
        .property(
            "tableView", [](C& c) { return Value(static_cast<Object*>(c.tableView_.get())); },
            [](C& c, const Value& v) { c.tableView_ = v.objectAs<TableView>(); })
        .property("contentMode", &C::contentMode, &C::setContentMode);
}

MXTRecordingPanelController::MXTRecordingPanelController() {
    WeakRef<C> weak(this);
    registerAction("a_toggleRecording", [weak](Control&) {
        if (auto self = weak.lock()) self->a_toggleRecording();
    });
}

MXTRecordingPanelController::~MXTRecordingPanelController() {
    observations_.clear();
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

Ref<Recorder> MXTRecordingPanelController::recorder() const { return MXModel::sharedMXModel().recorder(); }

void MXTRecordingPanelController::viewDidLoad() {
    ViewController::viewDidLoad();
    QORecordingLibrary& library = QORecordingLibrary::sharedLibrary();
    library.refresh();
    if (tableView_) {
        tableView_->setDataSource(this);
        tableView_->setDelegate(this);
    }
    Ref<Recorder> recorder = this->recorder();
    setContentMode(recorder && recorder->recordingType() == 1 ? 1 : 0);

    auto control = make<SegmentedControl>();
    control->setTitles({"Audio", "Video"});
    control->setFrame({0, 0, 2 * kSegmentWidth, SegmentedControl::kHeight});
    control->setSelectedSegmentIndex(contentMode_);
    WeakRef<C> weak(this);
    control->addTarget(
        nullptr,
        [weak](Control&) {
            if (auto self = weak.lock()) self->a_toggleContentMode();
        },
        ControlEventValueChanged);
    contentModeSegmentedControl_ = control;

    navigationItem().setTitle(text("Recordings"));
    if (recordButton_) {
        Ref<Color> red = Color::hsb(5.0 / 360, 0.7, 1.0);
        stylePanelButton(*recordButton_, red);
        recordButton_->setTitleColor(red->withAlpha(0.3), ControlStateSelected | ControlStateHighlighted);
    }
    navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
        if (auto self = weak.lock()) dismissAnimated(*self);
    }));
    if (tableView_) {
        tableView_->addGestureRecognizer(make<LongPressGestureRecognizer>([weak](GestureRecognizer& r) {
            auto self = weak.lock();
            auto* press = dynamic_cast<LongPressGestureRecognizer*>(&r);
            if (self && press && r.state() == GestureState::Began) self->handleLongPress(*press);
        }));
        tableView_->reloadData();
    }
    followTableSize();

    if (recorder) {
        observations_.push_back(recorder->observe("isRecording", ObservingOld | ObservingNew | ObservingInitial,
                                                  [weak](const Change& change) {
                                                      if (auto self = weak.lock()) self->isRecordingChanged(change);
                                                  }));
        observations_.push_back(recorder->observe("isProcessing", ObservingOld | ObservingNew | ObservingInitial,
                                                  [weak](const Change& change) {
                                                      if (auto self = weak.lock()) self->isProcessingChanged(change);
                                                  }));
        observations_.push_back(
            recorder->observe("currentRecordingTime", ObservingNew | ObservingInitial, [weak](const Change& change) {
                if (auto self = weak.lock()) self->currentRecordingTimeChanged(change);
            }));
    }
    observations_.push_back(library.observe("recordings", ObservingNone, [weak](const Change&) {
        if (auto self = weak.lock()) self->recordingsChanged();
    }));
}

void MXTRecordingPanelController::setContentMode(std::int64_t mode) {
    contentMode_ = mode;
    if (Ref<Recorder> recorder = this->recorder()) recorder->setRecordingType(mode == 1 ? 1 : 0);
    if (recordButton_)
        recordButton_->setTitle(text(mode == 1 ? "Start New Video Recording" : "Start New Audio Recording"),
                                ControlStateNormal);
    if (contentModeSegmentedControl_) contentModeSegmentedControl_->setSelectedSegmentIndex(mode);
    recordings_ = RecordingListRules::filtered(QORecordingLibrary::sharedLibrary().recordings(), mode);
    listShown_ = true;
    if (tableView_) tableView_->reloadData();
    followTableSize();
}

void MXTRecordingPanelController::a_toggleContentMode() {
    if (contentModeSegmentedControl_) setContentMode(contentModeSegmentedControl_->selectedSegmentIndex());
}

void MXTRecordingPanelController::a_toggleRecording() {
    if (tableView_)
        if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRow(*selected, true);
    Ref<Recorder> recorder = this->recorder();
    if (!recorder) return;
    if (recorder->isRecording()) {
        recorder->setIsRecording(false);
        return;
    }
    dismissAnimated(*this);
    // The panel is gone by the time the recording starts: the timer holds only the recorder.
    RunLoop::main().performAfterDelay(kStartDelay, [recorder] { startMixRecording(*recorder); });
}

void MXTRecordingPanelController::selectRecordingWhenDone() {
    const RecordingListRules::Recordings all = QORecordingLibrary::sharedLibrary().recordings();
    setContentMode(RecordingListRules::contentModeShowingNewest(all));
    if (all.empty() || !tableView_ || recordings_.empty()) return;
    tableView_->selectRow({0, 0}, true, TableViewScrollPosition::None);
    tableView_->deselectRow({0, 0}, true);
}

void MXTRecordingPanelController::isRecordingChanged(const Change& change) {
    Ref<Recorder> recorder = this->recorder();
    if (!recorder) return;
    if (recordButton_) recordButton_->setSelected(recorder->isRecording());
    const bool wasRecording = change.oldValue.boolValue();
    WeakRef<C> weak(this);
    RunLoop::main().dispatchAsync([weak, wasRecording] {
        auto self = weak.lock();
        Ref<Recorder> recorder = self ? self->recorder() : nullptr;
        if (!recorder || recorder->isRecording() || recorder->isProcessing() || !wasRecording) return;
        RunLoop::main().dispatchAsync([weak] {
            if (auto self = weak.lock()) self->selectRecordingWhenDone();
        });
    });
}

void MXTRecordingPanelController::isProcessingChanged(const Change& change) {
    Ref<Recorder> recorder = this->recorder();
    if (!recorder) return;
    if (recordButton_) recordButton_->setEnabled(!recorder->isProcessing());
    const bool wasProcessing = change.oldValue.boolValue();
    if (!wasProcessing || recorder->isProcessing()) return;
    WeakRef<C> weak(this);
    RunLoop::main().dispatchAsync([weak] {
        if (auto self = weak.lock()) self->selectRecordingWhenDone();
    });
}

void MXTRecordingPanelController::currentRecordingTimeChanged(const Change& change) {
    if (!recordButton_) return;
    const Value time = make<TimeSecondsTransformer>()->transformedValue(change.newValue);
    const std::string title = formatWithSingleArgument(text("Stop Recording (%@)"), time);
    recordButton_->setTitle(title, ControlStateSelected);
    recordButton_->setTitle(title, ControlStateSelected | ControlStateHighlighted);
}

void MXTRecordingPanelController::recordingsChanged() {
    RecordingListRules::Recordings now =
        RecordingListRules::filtered(QORecordingLibrary::sharedLibrary().recordings(), contentMode_);
    std::optional<RecordingListRules::Recordings> before;
    if (listShown_) before = recordings_;
    recordings_ = std::move(now);
    listShown_ = true;
    if (!tableView_) return;
    const Size sizeBefore = preferredContentSize();
    const RecordingListRules::ListChange change = RecordingListRules::listChange(before, recordings_);
    if (change.reload) {
        tableView_->reloadData();
    } else {
        std::vector<IndexPath> deleted, inserted;
        for (int r : change.deletedRows) deleted.push_back({0, r});
        for (int r : change.insertedRows) inserted.push_back({0, r});
        tableView_->beginUpdates();
        tableView_->deleteRows(deleted, TableViewRowAnimation::Automatic);
        tableView_->insertRows(inserted, TableViewRowAnimation::Automatic);
        tableView_->endUpdates();
    }
    if (DeviceProfile::current().iPad() && view()->window())
        setPreferredContentSize({sizeBefore.width, sizeBefore.height + change.delta * std::max(tableView_->rowHeight(),
                                                                                               kEstimatedRowHeight)});
}

Size MXTRecordingPanelController::contentSizeForTable() {
    if (!tableView_) return view()->bounds().size;
    tableView_->layoutIfNeeded();
    return {view()->bounds().size.width, tableView_->frame().origin.y + tableView_->contentSize().height};
}

void MXTRecordingPanelController::followTableSize() {
    if (isViewLoaded() && DeviceProfile::current().iPad()) setPreferredContentSize(contentSizeForTable());
}

int MXTRecordingPanelController::numberOfRows(TableView&, int) { return static_cast<int>(recordings_.size()); }

Ref<TableViewCell> MXTRecordingPanelController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> reused = table.dequeueReusableCell(kCellIdentifier);
    Ref<MXTAudioItemCell> cell(dynamic_cast<MXTAudioItemCell*>(reused.get()));
    if (!cell) cell = make<MXTAudioItemCell>(TableViewCellStyle::Default, kCellIdentifier);
    cell->setBackgroundColor(Color::white(1));
    cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < recordings_.size()) {
        const Ref<QORecording>& recording = recordings_[static_cast<std::size_t>(path.row)];
        cell->setLibraryItem(Ref<Object>(recording));
        cell->textLabel().setText(recording->name());
    }
    return cell;
}

std::string MXTRecordingPanelController::titleForFooter(TableView&, int) {
    return recordings_.empty() ? std::string() : text("recordingListFooter");
}

void MXTRecordingPanelController::commitDelete(TableView&, IndexPath path) {
    // The row goes when the library announces its new list.
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < recordings_.size())
        recordings_[static_cast<std::size_t>(path.row)]->deleteRecording();
}

void MXTRecordingPanelController::didSelectRow(TableView&, IndexPath path) {
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= recordings_.size() || !navigationController()) return;
    navigationController()->pushViewController(
        make<MXTAudioItemEditViewController>(recordings_[static_cast<std::size_t>(path.row)]), true);
}

void MXTRecordingPanelController::handleLongPress(LongPressGestureRecognizer& recognizer) {
    if (!tableView_) return;
    const Point at = recognizer.locationInView(tableView_.get());
    const std::optional<IndexPath> path = tableView_->indexPathForRowAtPoint(at);
    if (!path) return;
    TableViewCell* cell = tableView_->cellForRow(*path);
    EditMenu& menu = EditMenu::shared();
    if (!cell || menu.isMenuVisible() || !cell->becomeFirstResponder()) return;
    menu.setItems({{text("Load"), "load:"}});
    menu.setArrowDirection(EditMenuArrowDefault);
    menu.setTargetRect(cell->bounds().insetBy(kMenuTargetInset, kMenuTargetInset), cell);
    menu.setMenuVisible(true, true);
}

}  // namespace mixlo
