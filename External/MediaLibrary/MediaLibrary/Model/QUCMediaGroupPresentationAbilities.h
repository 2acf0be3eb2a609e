// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSortOption.h"

namespace mixlo {

// What a presentation may offer beyond its content. A screen asks with
// dynamic_cast before it uses one.

// Sort options; setting one re-sorts the content. While sorting, isLoading() is true.
class QUCSortableMediaGroupPresentation {
public:
    virtual ~QUCSortableMediaGroupPresentation() = default;
    virtual bool isSorting() const = 0;
    virtual std::vector<Ref<QUCMediaGroupPresentationSortOption>> availableSortOptions() const = 0;
    virtual Ref<QUCMediaGroupPresentationSortOption> sortOption() const = 0;
    virtual void setSortOption(Ref<QUCMediaGroupPresentationSortOption> option) = 0;
};

// Content narrowed by a predicate over the listed media-object keys.
class QUCFilterableMediaGroupPresentation {
public:
    virtual ~QUCFilterableMediaGroupPresentation() = default;
    virtual std::vector<std::string> filterableMediaObjectAttributes() const = 0;
    virtual std::string filterPredicate() const = 0;
    virtual void setFilterPredicate(std::string predicate) = 0;
};

// Content that arrives page by page.
class QUCPageableMediaGroupPresentation {
public:
    virtual ~QUCPageableMediaGroupPresentation() = default;
    virtual void loadNextPage() = 0;
    virtual bool isLoadingPage() const = 0;
    virtual bool usePagePlaceholder() const = 0;
    virtual void setUsePagePlaceholder(bool use) = 0;
};

// A fresh load on request.
class QUCReloadableMediaGroupPresentation {
public:
    virtual ~QUCReloadableMediaGroupPresentation() = default;
    virtual void reloadContent() = 0;
};

// Option codes for the group screen (0: show the status line) and the status line.
class QUCUserInterfaceOptionsMediaGroupPresentation {
public:
    virtual ~QUCUserInterfaceOptionsMediaGroupPresentation() = default;
    virtual std::vector<std::int64_t> enabledUserInterfaceOptions() const = 0;
    virtual std::string userInterfaceStatusString() const = 0;
};

// Tempo and key fetched for the content from an index on.
class QUCMediaObjectExtendedMetadataMediaGroupPresentation {
public:
    virtual ~QUCMediaObjectExtendedMetadataMediaGroupPresentation() = default;
    virtual void loadMediaObjectExtendedMetadata(std::int64_t index) = 0;
};

}  // namespace mixlo
