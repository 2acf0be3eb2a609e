// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUTBundledContentMediaObject.h"

#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTBundledContentMediaObject, QUCFileSystemMediaObject) {}

namespace {
constexpr std::string_view kBundlePrefix = "bundle:/";
}

QUTBundledContentMediaObject::QUTBundledContentMediaObject(const Url& fileURL, QUCMediaSource* source)
    : QUCFileSystemMediaObject(fileURL, source) {
    const std::string bundle = bundleURLString();
    // Only the leading bundle URL is replaced: a name inside the package
    // that happens to contain it stays as it is.
    if (fileURL.string.starts_with(bundle))
        setIdentifier(std::string(kBundlePrefix) + fileURL.string.substr(bundle.size()));
}

std::string QUTBundledContentMediaObject::bundleURLString() {
    std::string url = Url::fileURL(resourcesFolder()).string;
    if (!url.ends_with('/')) url += '/';
    return url;
}

std::optional<Url> QUTBundledContentMediaObject::fileURLForIdentifier(std::string_view identifier) {
    if (!identifier.starts_with(kBundlePrefix)) return std::nullopt;
    return Url{bundleURLString() + std::string(identifier.substr(kBundlePrefix.size()))};
}

}  // namespace mixlo
