// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/VideoLibrary.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

#include "platform/media/MediaIndex.h"
#include "platform/media/MediaTypes.h"

namespace mixlo {

namespace {

std::string localIdentifier(std::uint64_t id) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(id));
    return text;
}

VideoAsset assetOf(const MediaItemRecord& r) {
    return {localIdentifier(r.persistentID), r.path, r.creationDate, r.info.duration, r.size, r.mtimeNs, 2};
}

bool inside(const std::string& path, const std::string& folder) {
    return path.compare(0, folder.size() + 1, folder + "/") == 0;
}

}  // namespace

VideoLibrary::VideoLibrary(MediaIndex& index, std::string folder) : index_(index), folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

void VideoLibrary::setListingCheck(std::function<bool(const std::string&)> canList) { canList_ = std::move(canList); }

VideoAuthorization VideoLibrary::authorizationStatus() const {
    if (canList_) return canList_(folder_) ? VideoAuthorization::Authorized : VideoAuthorization::Denied;
    DIR* dir = ::opendir(folder_.c_str());
    if (dir) {
        ::closedir(dir);
        return VideoAuthorization::Authorized;
    }
    return errno == EACCES || errno == EPERM ? VideoAuthorization::Denied : VideoAuthorization::Authorized;
}

Ref<Error> VideoLibrary::authorizationDeniedError() {
    return Error::make(kVideoLibraryErrorDomain, kVideoLibraryAuthorizationDenied, "Authorization Denied");
}

std::vector<VideoAsset> VideoLibrary::fetchAssets(int albumType, int albumSubtype, bool ascending) const {
    if (albumType != kSmartAlbumType || albumSubtype != kAllVideosSubtype) return {};
    std::vector<VideoAsset> assets;
    for (const auto& r : index_.items({MediaPredicate::mediaType(kMediaTypeAnyVideo)}))
        if (inside(r.path, folder_)) assets.push_back(assetOf(r));
    std::stable_sort(assets.begin(), assets.end(), [ascending](const VideoAsset& a, const VideoAsset& b) {
        // Ties keep one order, turned over with the direction.
        if (a.creationDate != b.creationDate)
            return ascending ? a.creationDate < b.creationDate : a.creationDate > b.creationDate;
        return ascending ? a.path < b.path : a.path > b.path;
    });
    return assets;
}

std::vector<VideoAsset> VideoLibrary::fetchAssetsWithLocalIdentifiers(
    const std::vector<std::string>& identifiers) const {
    std::vector<VideoAsset> assets;
    for (const auto& identifier : identifiers) {
        if (identifier.size() != 16 || identifier.find_first_not_of("0123456789ABCDEF") != std::string::npos) continue;
        auto record = index_.item(std::stoull(identifier, nullptr, 16));
        if (record && (record->mediaType & kMediaTypeAnyVideo) && inside(record->path, folder_))
            assets.push_back(assetOf(*record));
    }
    return assets;
}

VideoChangeDetails VideoLibrary::changeDetails(const std::vector<VideoAsset>& kept, int albumType, int albumSubtype,
                                               bool ascending) const {
    VideoChangeDetails details;
    details.before = kept;
    details.after = fetchAssets(albumType, albumSubtype, ascending);
    std::map<std::string, std::size_t> before, after;
    for (std::size_t i = 0; i < kept.size(); ++i) before[kept[i].localIdentifier] = i;
    for (std::size_t i = 0; i < details.after.size(); ++i) after[details.after[i].localIdentifier] = i;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (!after.count(kept[i].localIdentifier)) details.removedIndexes.push_back(i);
    std::vector<std::size_t> keptOrder;  // new indexes of kept assets, in their old order
    for (std::size_t i = 0; i < details.after.size(); ++i) {
        const VideoAsset& asset = details.after[i];
        auto old = before.find(asset.localIdentifier);
        if (old == before.end()) {
            details.insertedIndexes.push_back(i);
            continue;
        }
        const VideoAsset& was = kept[old->second];
        if (was.size != asset.size || was.mtimeNs != asset.mtimeNs) details.changedIndexes.push_back(i);
    }
    for (const auto& asset : kept)
        if (auto it = after.find(asset.localIdentifier); it != after.end()) keptOrder.push_back(it->second);
    details.hasIncrementalChanges = std::is_sorted(keptOrder.begin(), keptOrder.end());
    return details;
}

}  // namespace mixlo
