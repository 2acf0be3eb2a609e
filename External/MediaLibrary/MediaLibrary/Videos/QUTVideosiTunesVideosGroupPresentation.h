// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupMediaObjectsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"

namespace mixlo {

// The music library's videos, sortable by tempo, title, artist, time or key
// (turning an option's direction over re-sorts at once), with a status line.
class QUTVideosiTunesVideosGroupPresentation : public QUCMediaGroupMediaObjectsPresentation,
                                               public QUCSortableMediaGroupPresentation,
                                               public QUCUserInterfaceOptionsMediaGroupPresentation {
    MIXLO_OBJECT(QUTVideosiTunesVideosGroupPresentation)
public:
    QUTVideosiTunesVideosGroupPresentation() = default;
    explicit QUTVideosiTunesVideosGroupPresentation(QUCMediaGroup* group) { setMediaGroup(group); }
    ~QUTVideosiTunesVideosGroupPresentation() override;

    // True only while a sort runs.
    bool isSorting() const override { return sorting_; }
    std::vector<Ref<QUCMediaGroupPresentationSortOption>> availableSortOptions() const override;
    Ref<QUCMediaGroupPresentationSortOption> sortOption() const override { return sortOption_; }
    void setSortOption(Ref<QUCMediaGroupPresentationSortOption> option) override;
    void applySortOption();
    bool isLoading() const override;

    std::vector<std::int64_t> enabledUserInterfaceOptions() const override { return {0, 1, 2}; }
    std::string userInterfaceStatusString() const override;

protected:
    void setupContent() override;

private:
    mutable std::vector<Ref<QUCMediaGroupPresentationSortOption>> options_;
    Ref<QUCMediaGroupPresentationSortOption> sortOption_;
    Ref<Observation> ascending_;
    bool sorting_ = false;
};

}  // namespace mixlo
