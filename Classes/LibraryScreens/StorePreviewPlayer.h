// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "External/MediaLibrary/MediaLibrary/Model/StorePreviewAudioPlayerItem.h"
#include "platform/media/VideoFramePlayer.h"
#include "platform/runtime/Error.h"

namespace mixlo {

// A store item's preview: the file fetched to a private folder, its sound
// played by the shared preview player (an item for that file, heard on the
// cue pair like every library preview) and its pictures by a frame player
// timed by that sound. "status": 0 loading, 1 ready, 5 failed (`error`
// says why). Main thread.
class StorePreviewPlayer : public Object {
    MIXLO_OBJECT(StorePreviewPlayer)
public:
    enum Status : std::int32_t { Loading = 0, ReadyToPlay = 1, Failed = 5 };

    StorePreviewPlayer(std::string url, std::string caFile, std::string folder);
    ~StorePreviewPlayer() override;

    // Fetches the preview and starts it, its pictures fitting `pixels`.
    void start(int pixelWidth, int pixelHeight);
    // Stops the sound and pictures (unloading the item when still current) and deletes the file.
    void close();

    std::int32_t status() const { return status_; }
    const Ref<Error>& error() const { return error_; }
    const std::string& path() const { return path_; }
    const Ref<StorePreviewAudioPlayerItem>& item() const { return item_; }

    // The sound's time and the video's length (0 before it is in).
    double currentTime() const;
    double duration() const;
    bool isPlaying() const;
    void play();
    void pause();
    // Moves sound and pictures to `seconds`; `completion` runs once both are told.
    void seekToTime(double seconds, const std::function<void()>& completion);
    // The picture due now, or null.
    Ref<Image> currentFrame();

private:
    void setStatus(std::int32_t status) { setAndNotify(status_, status, "status"); }
    void didFetch(std::string path, Ref<Error> error, int pixelWidth, int pixelHeight);
    bool ownsSound() const;

    std::string url_, caFile_, folder_, path_;
    std::int32_t status_ = Loading;
    Ref<Error> error_;
    Ref<StorePreviewAudioPlayerItem> item_;
    std::unique_ptr<VideoFramePlayer> frames_;
    bool closed_ = false;
};

}  // namespace mixlo
