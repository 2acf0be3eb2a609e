// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosPhotosVideosGroupPresentation.h"

#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosStatusString.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTVideosPhotosVideosGroupPresentation, QUCMediaGroupMediaObjectsPresentation) {}

std::string QUTVideosPhotosVideosGroupPresentation::userInterfaceStatusString() const {
    return videosStatusString(content() ? content()->size() : 0);
}

}  // namespace mixlo
