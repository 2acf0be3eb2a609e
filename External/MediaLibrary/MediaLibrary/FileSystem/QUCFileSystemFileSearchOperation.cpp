// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemFileSearchOperation.h"

#include "External/MediaLibrary/MediaLibrary/FileSystem/FileSystemKeys.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupMediaObjectsPresentation.h"
#include "platform/media/FileSearchQuery.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCFileSystemFileSearchOperation, PVCOperation) {}

QUCFileSystemFileSearchOperation::QUCFileSystemFileSearchOperation(std::vector<Url> searchScopeURLs,
                                                                   std::set<std::string> contentTypes,
                                                                   std::string searchTerm, Ref<QUCMediaSource> source,
                                                                   Ref<MusicLibrary> library)
    : searchScopeURLs_(std::move(searchScopeURLs)),
      contentTypes_(std::move(contentTypes)),
      searchTerm_(std::move(searchTerm)),
      source_(source),
      library_(library ? std::move(library) : MusicLibrary::defaultLibrary()) {}

Ref<QUCMediaObjectSearchResultsGroup> QUCFileSystemFileSearchOperation::searchResults() const {
    std::lock_guard lock(mutex_);
    return searchResults_;
}

void QUCFileSystemFileSearchOperation::main() {
    setExecuting(true);
    if (searchScopeURLs_.empty() || isCancelled()) {
        setExecuting(false);
        return;
    }
    std::vector<MediaItemRecord> hits;
    if (library_) {
        MediaSearchRequest request;
        request.words = FileSearchQuery::words(searchTerm_);
        for (const Url& scope : searchScopeURLs_) request.scopes.push_back(scope.path());
        request.typeIdentifiers.assign(contentTypes_.begin(), contentTypes_.end());
        FileSearchQuery query(library_->index());
        request.limit = firstPageBlock_ ? kFirstPageHits : 0;
        // A keystroke cancels the search of the one before: its whole list stops at once.
        request.cancelled = [this] { return isCancelled(); };
        hits = query.run(request);
        if (request.limit && hits.size() == request.limit && !isCancelled()) {
            RunLoop::main().dispatchAsync(
                [self = Ref<QUCFileSystemFileSearchOperation>(this), page = resultsGroup(hits)] {
                    if (!self->isCancelled()) self->firstPageBlock_(page);
                });
            request.limit = 0;
            hits = query.run(request);
        }
    }
    if (isCancelled()) {
        setExecuting(false);
        return;
    }
    Ref<QUCMediaObjectSearchResultsGroup> group = resultsGroup(hits);
    {
        std::lock_guard lock(mutex_);
        searchResults_ = group;
    }
    setExecuting(false);
}

// Built here and handed over complete: nothing observes it yet.
Ref<QUCMediaObjectSearchResultsGroup> QUCFileSystemFileSearchOperation::resultsGroup(
    const std::vector<MediaItemRecord>& hits) const {
    Ref<QUCMediaSource> source = source_.lock();
    auto group = make<QUCMediaObjectSearchResultsGroup>(source.get());
    group->setTypeIdentifier(kQUCFileSystemSearchResultsType);
    group->setLoaded(true);
    group->setPresentationClass(&QUCMediaGroupMediaObjectsPresentation::staticClassInfo());
    const std::size_t n = hits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (hits[i].path.empty()) continue;
        group->addSearchResult(make<QUCFileSystemMediaObject>(Url::fileURL(hits[i].path), source.get()),
                               static_cast<float>(n - i) / static_cast<float>(n));
    }
    return group;
}

}  // namespace mixlo
