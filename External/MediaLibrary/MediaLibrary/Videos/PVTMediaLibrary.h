// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"

namespace mixlo {

// The application's library: the videos source and the streaming source
// (made by class name, so a program without the streaming library has none).
class PVTMediaLibrary : public QUCMediaLibrary {
    MIXLO_OBJECT(PVTMediaLibrary)
public:
    PVTMediaLibrary();
    Dictionary mediaSources() const override { return mediaSources_; }
    void setMediaSources(Dictionary sources) { setAndNotify(mediaSources_, std::move(sources), "mediaSources"); }

private:
    Dictionary mediaSources_;
};

}  // namespace mixlo
