// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppLibraryAnalysisPanel.h"

#include "Classes/Tracks/QOTrackFactory.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTProcessingProgressCell, TableViewCell) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(MXTProcessingLibraryPanelScreen, ViewController) { builder.mainThreadOnly(); }

namespace {

constexpr Size kPanelSize{480, 180};
constexpr double kRowHeight = 44;

// The application's environment, analysing each item as the track made for it.
class TrackEnvironment : public MXTProcessingLibraryPanelController::Environment {
public:
    TrackEnvironment() : app_(MXTProcessingLibraryPanelController::applicationEnvironment()) {}
    bool isAnythingPlaying() override { return app_->isAnythingPlaying(); }
    void startGraph() override { app_->startGraph(); }
    void stopGraph() override { app_->stopGraph(); }
    bool isApplicationActive() override { return app_->isApplicationActive(); }
    void setDisplayLinkPaused(bool paused) override { app_->setDisplayLinkPaused(paused); }
    std::optional<Ref<Object>> trackForMediaObject(const Ref<Object>& item) override {
        if (Ref<QOTrack> track = QOTrackFactory::trackForMediaObject(Value(item))) return Ref<Object>(track);
        return std::nullopt;
    }

private:
    std::shared_ptr<Environment> app_;
};

}  // namespace

// ---- Row

MXTProcessingProgressCell::MXTProcessingProgressCell()
    : TableViewCell(TableViewCellStyle::Default, kMXTProcessingProgressCellIdentifier),
      title_(make<Label>()),
      progress_(make<ProgressView>()),
      spinner_(make<ActivityIndicator>()) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
    title_->setFont(Font::systemFont(14));
    for (View* view :
         {static_cast<View*>(title_.get()), static_cast<View*>(progress_.get()), static_cast<View*>(spinner_.get())})
        contentView().addSubview(Ref<View>(view));
    updateWithProgress(0, std::nullopt);
}

void MXTProcessingProgressCell::updateWithProgress(float progress, const std::optional<std::string>& title) {
    const bool running = progress > 0 && progress < 1;
    if (running) {
        title_->setText(title.value_or(""));
        progress_->setProgress(progress);
        if (spinner_->isAnimating()) spinner_->stopAnimating();
    } else if (!spinner_->isAnimating()) {
        spinner_->startAnimating();
    }
    title_->setHidden(!running);
    progress_->setHidden(!running);
    spinner_->setHidden(running);
}

void MXTProcessingProgressCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect b = contentView().bounds();
    title_->setFrame({15, 4, std::max(0.0, b.size.width - 30), 20});
    progress_->setFrame({15, 30, std::max(0.0, b.size.width - 30), 4});
    spinner_->setFrame({(b.size.width - ActivityIndicator::kSize) / 2, (b.size.height - ActivityIndicator::kSize) / 2,
                        ActivityIndicator::kSize, ActivityIndicator::kSize});
}

// ---- Panel

MXTProcessingLibraryPanelScreen::MXTProcessingLibraryPanelScreen(Ref<MXTProcessingLibraryPanelController> panel)
    : panel_(std::move(panel)) {
    WeakRef<MXTProcessingLibraryPanelScreen> weak(this);
    panel_->setChangeHandler([weak] {
        if (Ref<MXTProcessingLibraryPanelScreen> self = weak.lock()) self->panelChanged();
    });
    panel_->setDismissHandler([weak](bool animated) {
        if (Ref<MXTProcessingLibraryPanelScreen> self = weak.lock(); self && self->presentingViewController())
            self->dismissViewControllerAnimated(animated);
    });
    navigationItem().setTitle(panel_->navigationTitle());
    navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Cancel, [weak] {
        if (Ref<MXTProcessingLibraryPanelScreen> self = weak.lock()) self->panel_->a_cancel();
    }));
}

MXTProcessingLibraryPanelScreen::~MXTProcessingLibraryPanelScreen() {
    panel_->setChangeHandler({});
    panel_->setDismissHandler({});
}

void MXTProcessingLibraryPanelScreen::loadView() {
    table_ = make<TableView>(Rect{0, 0, kPanelSize.width, kPanelSize.height});
    table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table_->registerCell(kMXTProcessingProgressCellIdentifier, [] { return make<MXTProcessingProgressCell>(); });
    table_->setRowHeight(kRowHeight);
    table_->setDataSource(this);
    table_->setDelegate(this);
    setView(table_);
}

void MXTProcessingLibraryPanelScreen::viewWillAppear(bool) { panel_->viewWillAppear(); }

void MXTProcessingLibraryPanelScreen::viewDidAppear(bool) { panel_->viewDidAppear(); }

void MXTProcessingLibraryPanelScreen::viewWillDisappear(bool) { panel_->viewWillDisappear(); }

int MXTProcessingLibraryPanelScreen::numberOfRows(TableView&, int) { return int(panel_->numberOfRows()); }

Ref<TableViewCell> MXTProcessingLibraryPanelScreen::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kMXTProcessingProgressCellIdentifier);
    if (auto* row = dynamic_cast<MXTProcessingProgressCell*>(cell.get()))
        row->updateWithProgress(panel_->progressOfRow(std::size_t(path.row)),
                                panel_->titleOfRow(std::size_t(path.row)));
    return cell;
}

double MXTProcessingLibraryPanelScreen::heightForFooter(TableView&, int) {
    return MXTProcessingLibraryPanelController::kFooterHeight;
}

Ref<View> MXTProcessingLibraryPanelScreen::viewForFooter(TableView& table, int) {
    if (!footer_) {
        footer_ =
            make<Label>(Rect{0, 0, table.bounds().size.width, MXTProcessingLibraryPanelController::kFooterHeight});
        footer_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        footer_->setFont(Font::systemFont(16));
        footer_->setTextAlignment(TextAlignment::Center);
        footer_->setTextColor(Color::rgba(0.3, 0.34, 0.42));
        footer_->setOpaque(false);
    }
    footer_->setText(panel_->footerText());
    return footer_;
}

void MXTProcessingLibraryPanelScreen::panelChanged() {
    if (!table_) return;
    if (footer_) footer_->setText(panel_->footerText());
    if (panel_->takeNeedsReload()) {
        panel_->takeUpdatedRows();
        table_->reloadData();
        return;
    }
    for (std::size_t row : panel_->takeUpdatedRows())
        if (auto* cell = dynamic_cast<MXTProcessingProgressCell*>(table_->cellForRow({0, int(row)})))
            cell->updateWithProgress(panel_->progressOfRow(row), panel_->titleOfRow(row));
}

Ref<ViewController> makeLibraryAnalysisPanel(const std::vector<Ref<Object>>& mediaItems) {
    auto panel = make<MXTProcessingLibraryPanelController>(mediaItems, std::make_shared<TrackEnvironment>());
    auto navigation = make<NavigationController>(make<MXTProcessingLibraryPanelScreen>(panel));
    navigation->setModalPresentationStyle(PresentationStyle::FormSheet);
    navigation->setPreferredContentSize(kPanelSize);
    return navigation;
}

}  // namespace mixlo
