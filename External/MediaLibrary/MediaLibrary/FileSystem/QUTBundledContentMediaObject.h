// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"

namespace mixlo {

// A file shipped with the application: its identifier is "bundle:/" and its
// place under the resources folder ("bundle:/Demo%20Content.localized/a.mp4"),
// so stored references survive a move of the installation.
class QUTBundledContentMediaObject : public QUCFileSystemMediaObject {
    MIXLO_OBJECT(QUTBundledContentMediaObject)
public:
    QUTBundledContentMediaObject() = default;
    QUTBundledContentMediaObject(const Url& fileURL, QUCMediaSource* source);

    // The resources folder's file URL, with a trailing "/".
    static std::string bundleURLString();
    // "bundle:/..." back to the file URL it stands for; nil for other identifiers.
    static std::optional<Url> fileURLForIdentifier(std::string_view identifier);
};

}  // namespace mixlo
