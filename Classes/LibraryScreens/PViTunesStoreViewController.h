// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PViTunesViewController.h"
#include "platform/ui/SegmentedControl.h"

namespace mixlo {

// The store's home: a "Charts" / "Genres" control in the bar over the chart
// (the list screen's) or the shipped genres, 44-point rows with disclosures,
// each pushing a list screen of its genre. The chart stays as it was while
// the genres show. Main thread.
class PViTunesStoreViewController : public PViTunesViewController {
    MIXLO_OBJECT(PViTunesStoreViewController)
public:
    static constexpr double kGenreRowHeight = 44;

    explicit PViTunesStoreViewController(std::int32_t contentMode = 0);

    std::int64_t mode() const { return mode_; }
    void setMode(std::int64_t mode);
    SegmentedControl& modeControl();
    void changeMode();
    void loadGenres();
    const std::vector<Ref<PViTunesGenre>>& genres() const { return genres_; }
    PViTunesViewController* currentGenreViewController() const { return currentGenre_.get(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void updateNavigationButtons() override;

protected:
    int numberOfRows(TableView& table, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    double heightForRow(TableView& table, IndexPath path) override;
    double heightForHeader(TableView& table, int section) override;
    Ref<View> viewForHeader(TableView& table, int section) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    bool showsGenres() const { return mode_ == 1 && !isSearchActive(); }

    std::int64_t mode_ = 0;
    Ref<SegmentedControl> modeControl_;
    std::vector<Ref<PViTunesGenre>> genres_;
    Ref<PViTunesViewController> currentGenre_;
};

}  // namespace mixlo
