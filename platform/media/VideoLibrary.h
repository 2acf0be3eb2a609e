// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Error.h"

namespace mixlo {

class MediaIndex;

// A video of the videos folder, as an asset of the videos library.
struct VideoAsset {
    std::string localIdentifier;  // 16 upper-case hex digits of the index's row ID
    std::string path;
    double creationDate = 0;  // the container's creation time, else the file's birth, else its mtime
    double duration = 0;
    std::int64_t size = 0, mtimeNs = 0;
    int mediaType = 2;  // video
};

// What changed between a kept fetch result and a fresh one.
struct VideoChangeDetails {
    std::vector<VideoAsset> before, after;
    std::vector<std::size_t> removedIndexes;   // in `before`
    std::vector<std::size_t> insertedIndexes;  // in `after`
    std::vector<std::size_t> changedIndexes;   // in `after`: the same asset with a new size or mtime
    // False when kept assets changed their order: then only before and after count.
    bool hasIncrementalChanges = true;
    bool hasChanges() const { return !removedIndexes.empty() || !insertedIndexes.empty() || !changedIndexes.empty(); }
};

enum class VideoAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

inline constexpr const char* kVideoLibraryErrorDomain = "com.apple.photos";
inline constexpr std::int64_t kVideoLibraryAuthorizationDenied = 1001;

// The videos folder's videos, standing in for a photo library: one smart
// album (type 2, subtype 202, all videos), fetches sorted by creation date.
class VideoLibrary {
public:
    static constexpr int kSmartAlbumType = 2;
    static constexpr int kAllVideosSubtype = 202;

    VideoLibrary(MediaIndex& index, std::string folder);

    // Granted when the folder can be listed, denied when listing fails on
    // permissions. `canList` replaces the check (tests run as root, whom
    // file modes do not stop).
    VideoAuthorization authorizationStatus() const;
    void setListingCheck(std::function<bool(const std::string& folder)> canList);
    // The error a denied request reports.
    static Ref<Error> authorizationDeniedError();

    // The album's assets; other album types and subtypes fetch nothing.
    std::vector<VideoAsset> fetchAssets(int albumType, int albumSubtype, bool ascending) const;
    // The assets with these identifiers, in the order asked; unknown ones are left out.
    std::vector<VideoAsset> fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers) const;
    // Compares `kept`, fetched from this album in this order, with a fresh fetch of it.
    VideoChangeDetails changeDetails(const std::vector<VideoAsset>& kept, int albumType, int albumSubtype,
                                     bool ascending) const;

    const std::string& folder() const { return folder_; }

private:
    MediaIndex& index_;
    std::string folder_;
    std::function<bool(const std::string&)> canList_;
};

}  // namespace mixlo
