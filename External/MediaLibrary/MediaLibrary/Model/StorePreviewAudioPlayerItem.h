// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayerItem.h"

namespace mixlo {

// The sound of a store preview: the downloaded file, played by the shared
// preview player like every other library preview.
class StorePreviewAudioPlayerItem : public PVMediaAudioPlayerItem {
    MIXLO_OBJECT(StorePreviewAudioPlayerItem)
public:
    StorePreviewAudioPlayerItem() = default;
    StorePreviewAudioPlayerItem(std::string path, double duration) : path_(std::move(path)), duration_(duration) {}

    const std::string& path() const { return path_; }
    std::optional<Url> audioFileURL() const override {
        return path_.empty() ? std::nullopt : std::optional<Url>(Url::fileURL(path_));
    }
    double duration() const override { return duration_; }

private:
    std::string path_;
    double duration_ = 0.0;
};

}  // namespace mixlo
