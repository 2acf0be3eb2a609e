// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/runtime/Error.h"
#include "platform/ui/Image.h"

namespace mixlo {

inline constexpr const char* kVideoFramePlayerErrorDomain = "MixloVideoFramePlayerErrorDomain";
enum VideoFramePlayerError : std::int64_t { VideoFrameUnreadable = 1, VideoFrameNoVideo = 2 };

// The pictures of a local video file, timed by someone else's clock (the
// sound's): one decode thread stays two frames ahead, scaling each into an
// image that fits the size asked for; `currentFrame` gives the newest frame
// due at the clock's time. Everything but the decode thread is for one
// caller thread.
class VideoFramePlayer {
public:
    using Clock = std::function<double()>;

    static std::unique_ptr<VideoFramePlayer> open(const std::string& path, int width, int height, Clock clock,
                                                  Ref<Error>* error);
    ~VideoFramePlayer();
    VideoFramePlayer(const VideoFramePlayer&) = delete;
    VideoFramePlayer& operator=(const VideoFramePlayer&) = delete;

    // The video stream's length in seconds (0 when the file does not say).
    double duration() const { return duration_; }
    // The newest frame whose time has come (the first one before that); null
    // once stopped or when nothing could be decoded.
    Ref<Image> currentFrame();
    // Decoding goes on from `seconds`: the frames before it are dropped.
    void seek(double seconds);
    // Ends the decode thread; no frame follows.
    void stop();
    // Whether the decoder met a damaged stream before its end.
    bool failed() const;

private:
    struct Decoder;
    struct Timed {
        double time;
        Ref<Image> image;
    };
    VideoFramePlayer() = default;
    void decodeLoop();

    std::unique_ptr<Decoder> decoder_;  // used by the decode thread only
    Clock clock_;
    double duration_ = 0.0;
    Ref<Image> shown_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Timed> ahead_;  // at most kAhead frames, in time order
    double seekTo_ = -1.0;     // a seek the decode thread has still to make
    bool stopping_ = false, ended_ = false, failed_ = false;
    std::thread thread_;
};

}  // namespace mixlo
