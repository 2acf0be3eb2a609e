// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"
#include "platform/runtime/OperationQueue.h"

namespace mixlo {

// One category of the browse tree, built from its dictionary: entries with a
// non-zero "type" become playlist groups named after the entry, others
// categories of their own. Loaded from the start; it never loads. Main thread.
class QUCSpotifyStaticBrowseCategoryGroup : public QUCSpotifyMediaGroup {
    MIXLO_OBJECT(QUCSpotifyStaticBrowseCategoryGroup)
public:
    static constexpr int kMaxDepth = 32;  // deeper entries are left out

    QUCSpotifyStaticBrowseCategoryGroup() = default;
    QUCSpotifyStaticBrowseCategoryGroup(const Dictionary& dictionary, QUCSpotifySource* source, int depth = 0);
};

// The browse tree, read from the resource "SpotifyBrowseItems.plist" in the
// library's resource bundle off the main thread (the groups are made on it). A missing or malformed
// resource gives a loaded, empty group. Main thread.
class QUCSpotifyBrowseGroup : public QUCSpotifyMediaGroup {
    MIXLO_OBJECT(QUCSpotifyBrowseGroup)
public:
    QUCSpotifyBrowseGroup() = default;
    // `resourcePath`: where the tree is read; the bundle's resource when empty.
    explicit QUCSpotifyBrowseGroup(QUCSpotifySource* source, std::string resourcePath = {});

    static std::string defaultResourcePath();
    Promise<GroupList> loadChildGroups() override;

private:
    std::string resourcePath_;
    std::unique_ptr<OperationQueue> readingQueue_ = std::make_unique<OperationQueue>(1);
};

}  // namespace mixlo
