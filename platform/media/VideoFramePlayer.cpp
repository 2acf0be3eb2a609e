// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/VideoFramePlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/audio/files/AudioFileSource.h"
#include "platform/audio/files/MediaFormatInput.h"
#include "platform/media/LibavHandles.h"
#include "platform/media/MediaImages.h"

namespace mixlo {

namespace {

constexpr std::size_t kAhead = 2;

Ref<Error> failure(VideoFramePlayerError code, const std::string& what) {
    return Error::make(kVideoFramePlayerErrorDomain, code, what);
}

}  // namespace

struct VideoFramePlayer::Decoder {
    std::unique_ptr<MediaFormatInput> input;
    libav::Codec codec;
    libav::Packet packet{av_packet_alloc()};
    libav::Frame frame{av_frame_alloc()};
    int stream = -1;
    AVRational timeBase{1, 1};
    int width = 0, height = 0;
    bool draining = false;

    // The next frame and its time; false at the end or on damage (`damaged`).
    bool next(double* time, bool* damaged) {
        AVFormatContext* format = input->format();
        while (true) {
            int got = avcodec_receive_frame(codec.get(), frame.get());
            if (got == 0) {
                std::int64_t pts = frame->best_effort_timestamp;
                *time = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(timeBase);
                return true;
            }
            if (got == AVERROR_EOF) return false;
            if (got != AVERROR(EAGAIN)) {
                *damaged = true;
                return false;
            }
            int read = av_read_frame(format, packet.get());
            if (read < 0) {
                if (read != AVERROR_EOF) *damaged = true;
                if (draining) return false;
                draining = true;
                avcodec_send_packet(codec.get(), nullptr);
                continue;
            }
            if (packet->stream_index == stream && avcodec_send_packet(codec.get(), packet.get()) < 0) *damaged = true;
            av_packet_unref(packet.get());
        }
    }

    void seek(double seconds) {
        std::int64_t target = av_rescale_q(static_cast<std::int64_t>(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, timeBase);
        av_seek_frame(input->format(), stream, target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec.get());
        draining = false;
    }
};

std::unique_ptr<VideoFramePlayer> VideoFramePlayer::open(const std::string& path, int width, int height, Clock clock,
                                                         Ref<Error>* error) {
    int fd = openRegularFile(path, error);
    if (fd < 0) return nullptr;
    auto decoder = std::make_unique<Decoder>();
    int status = 0;
    decoder->input = MediaFormatInput::open(fd, path, &status);
    AVFormatContext* format = decoder->input ? decoder->input->format() : nullptr;
    if (!format || avformat_find_stream_info(format, nullptr) < 0) {
        setError(error, failure(VideoFrameUnreadable, "Unreadable video: " + path));
        return nullptr;
    }
    decoder->stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (decoder->stream < 0) {
        setError(error, failure(VideoFrameNoVideo, "No video in " + path));
        return nullptr;
    }
    AVStream* stream = format->streams[decoder->stream];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    decoder->codec.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder->codec || avcodec_parameters_to_context(decoder->codec.get(), stream->codecpar) < 0 ||
        (decoder->codec->max_pixels = Image::kMaxPixels, decoder->codec->thread_count = 1,
         avcodec_open2(decoder->codec.get(), codec, nullptr) < 0) ||
        !decoder->packet || !decoder->frame) {
        setError(error, failure(VideoFrameUnreadable, "Cannot decode the video of " + path));
        return nullptr;
    }
    decoder->timeBase = stream->time_base;
    decoder->width = width;
    decoder->height = height;

    std::unique_ptr<VideoFramePlayer> player(new VideoFramePlayer);
    if (stream->duration != AV_NOPTS_VALUE)
        player->duration_ = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    else if (format->duration != AV_NOPTS_VALUE)
        player->duration_ = static_cast<double>(format->duration) / AV_TIME_BASE;
    player->decoder_ = std::move(decoder);
    player->clock_ = std::move(clock);
    player->thread_ = std::thread([p = player.get()] { p->decodeLoop(); });
    return player;
}

VideoFramePlayer::~VideoFramePlayer() { stop(); }

void VideoFramePlayer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        ahead_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    shown_ = nullptr;
}

bool VideoFramePlayer::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void VideoFramePlayer::seek(double seconds) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        seekTo_ = std::max(0.0, seconds);
        ahead_.clear();
        ended_ = false;
    }
    shown_ = nullptr;
    wake_.notify_all();
}

Ref<Image> VideoFramePlayer::currentFrame() {
    const double now = clock_ ? clock_() : 0.0;
    bool took = false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return nullptr;
        // The first frame shows until its time comes; later ones only once due.
        while (!ahead_.empty() && (!shown_ || ahead_.front().time <= now)) {
            shown_ = std::move(ahead_.front().image);
            ahead_.pop_front();
            took = true;
        }
    }
    if (took) wake_.notify_all();
    return shown_;
}

void VideoFramePlayer::decodeLoop() {
    Decoder& d = *decoder_;
    double skipBefore = -1.0;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || seekTo_ >= 0.0 || (!ended_ && ahead_.size() < kAhead); });
            if (stopping_) return;
            if (seekTo_ >= 0.0) {
                skipBefore = seekTo_;
                seekTo_ = -1.0;
                lock.unlock();
                d.seek(skipBefore);
                continue;
            }
        }
        double time = 0.0;
        bool damaged = false;
        const bool got = d.next(&time, &damaged);
        Ref<Image> image;
        if (got) {
            // Frames wholly before a seek's target are not shown.
            const double frameLength =
                d.frame->pkt_duration > 0 ? static_cast<double>(d.frame->pkt_duration) * av_q2d(d.timeBase) : 0.0;
            if (skipBefore >= 0.0 && time + frameLength <= skipBefore) continue;
            image = imageOfVideoFrame(d.frame.get(), d.width, d.height, ImageScaling::Fit, nullptr);
        }
        std::lock_guard lock(mutex_);
        if (seekTo_ >= 0.0) continue;  // a newer seek makes this frame stale
        if (!got || !image) {
            ended_ = true;
            failed_ = failed_ || damaged || (got && !image);
            continue;
        }
        skipBefore = -1.0;
        ahead_.push_back({time, std::move(image)});
    }
}

}  // namespace mixlo
