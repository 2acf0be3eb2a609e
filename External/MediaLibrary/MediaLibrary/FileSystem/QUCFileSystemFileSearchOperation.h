// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCMediaObjectSearchResultsGroup.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVCOperation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "platform/media/MusicLibrary.h"

namespace mixlo {

class QUCFileSystemSource;

// One search of the indexed files under some folders: every word of the
// text in one of the searched attributes, of an allowed type, best first,
// scored (n - i) / n. The text is only ever searched for, never read as
// query syntax. Runs on the search queue. A search of one keystroke can
// find most of a library: its first page of hits (`kFirstPageHits`) is read
// first and, when more may follow, handed to the first-page block on the
// main thread while the whole list is read.
class QUCFileSystemFileSearchOperation : public PVCOperation {
    MIXLO_OBJECT(QUCFileSystemFileSearchOperation)
public:
    QUCFileSystemFileSearchOperation(std::vector<Url> searchScopeURLs, std::set<std::string> contentTypes,
                                     std::string searchTerm, Ref<QUCMediaSource> source,
                                     Ref<MusicLibrary> library = nullptr);

    const std::vector<Url>& searchScopeURLs() const { return searchScopeURLs_; }
    const std::set<std::string>& contentTypes() const { return contentTypes_; }
    const std::string& searchTerm() const { return searchTerm_; }
    // Nil until gathered, and for a search without folders or cancelled.
    Ref<QUCMediaObjectSearchResultsGroup> searchResults() const;

    static constexpr std::size_t kFirstPageHits = 100;
    using FirstPageBlock = std::function<void(Ref<QUCMediaObjectSearchResultsGroup>)>;
    // Set before the operation is queued; called on the main thread unless
    // the first page is the whole list or the search was cancelled.
    void setFirstPageBlock(FirstPageBlock block) { firstPageBlock_ = std::move(block); }

protected:
    void main() override;

private:
    std::vector<Url> searchScopeURLs_;
    std::set<std::string> contentTypes_;
    std::string searchTerm_;
    WeakRef<QUCMediaSource> source_;  // the source keeps its running search
    Ref<MusicLibrary> library_;
    mutable std::mutex mutex_;
    Ref<QUCMediaObjectSearchResultsGroup> searchResults_;
    FirstPageBlock firstPageBlock_;

    Ref<QUCMediaObjectSearchResultsGroup> resultsGroup(const std::vector<MediaItemRecord>& hits) const;
};

}  // namespace mixlo
