// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/files/MediaFileSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/audio/files/DecodedSamples.h"
#include "platform/audio/files/MediaFormatInput.h"

namespace mixlo {

namespace {

constexpr std::int64_t kSeekPreroll = 8192;
Ref<Error> decodeError(AudioFileErrorCode code, const std::string& what, const std::string& path, int status = 0) {
    std::string message = what + ": " + path;
    if (status) message += " (" + describeMediaStatus(status) + ")";
    return Error::make(kAudioFileErrorDomain, code, message,
                       status ? std::optional<std::int32_t>(status) : std::nullopt);
}

}  // namespace

std::unique_ptr<MediaFileSource> MediaFileSource::open(int fd, const std::string& path, Ref<Error>* error) {
    std::unique_ptr<MediaFileSource> s(new MediaFileSource());
    int status = 0;
    s->input_ = MediaFormatInput::open(fd, path, &status);
    if (!s->input_) {
        setError(error, decodeError(AudioFileErrorUnreadable, "Unreadable audio file", path, status));
        return nullptr;
    }
    s->format_ = s->input_->format();
    if ((status = avformat_find_stream_info(s->format_, nullptr)) < 0) {
        setError(error, decodeError(AudioFileErrorUnreadable, "Unreadable audio file", path, status));
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    s->stream_ = av_find_best_stream(s->format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (s->stream_ < 0 || !decoder) {
        setError(error, decodeError(AudioFileErrorNoAudio, "No audio in file", path));
        return nullptr;
    }
    AVStream* stream = s->format_->streams[s->stream_];
    s->codec_ = avcodec_alloc_context3(decoder);
    if (!s->codec_ || avcodec_parameters_to_context(s->codec_, stream->codecpar) < 0 ||
        (status = avcodec_open2(s->codec_, decoder, nullptr)) < 0) {
        setError(error, decodeError(AudioFileErrorUnreadable, "Cannot decode audio file", path, status));
        return nullptr;
    }
    std::int64_t headerFrames = -1;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && s->codec_->sample_rate > 0) {
        headerFrames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, s->codec_->sample_rate});
    } else if (s->format_->duration != AV_NOPTS_VALUE && s->format_->duration > 0) {
        headerFrames = av_rescale(s->format_->duration, s->codec_->sample_rate, AV_TIME_BASE);
    }
    if (Ref<Error> refused =
            unusableFormatError(s->codec_->sample_rate, s->codec_->ch_layout.nb_channels, headerFrames, path)) {
        setError(error, refused);
        return nullptr;
    }
    s->frameCount_ = std::max<std::int64_t>(headerFrames, 0);
    s->sampleRate_ = s->codec_->sample_rate;
    s->channels_ = s->codec_->ch_layout.nb_channels == 1 ? 1 : 2;
    if ((status = s->configureConverter(&s->codec_->ch_layout, s->codec_->sample_fmt)) < 0) {
        setError(error, decodeError(AudioFileErrorUnreadable, "Cannot convert audio file", path, status));
        return nullptr;
    }
    s->frame_ = av_frame_alloc();
    s->packet_ = av_packet_alloc();
    if (!s->frame_ || !s->packet_) {
        setError(error, decodeError(AudioFileErrorUnreadable, "Out of memory opening audio file", path));
        return nullptr;
    }
    return s;
}

MediaFileSource::~MediaFileSource() {
    swr_free(&swr_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
}

bool MediaFileSource::seek(std::int64_t frame) {
    frame = std::max<std::int64_t>(frame, 0);
    AVStream* stream = format_->streams[stream_];
    // Transform codecs need the packets before a frame to decode it as a
    // continuous read would: start early and drop the lead-in.
    // Before frame 0 too: the first packets may sit at negative times (encoder delay).
    std::int64_t start = frame - kSeekPreroll;
    std::int64_t target = av_rescale_q(start, AVRational{1, codec_->sample_rate}, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE) target += stream->start_time;
    if (av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0) {
        return false;
    }
    avcodec_flush_buffers(codec_);
    swr_init(swr_);
    pending_.clear();
    pendingOffset_ = 0;
    nextFrame_ = -1;  // known from the first decoded frame's time stamp
    discardUntil_ = frame;
    draining_ = ended_ = failed_ = false;
    return true;
}

int MediaFileSource::configureConverter(const AVChannelLayout* layout, int sampleFormat) {
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, static_cast<int>(channels_));
    const int rate = static_cast<int>(sampleRate_);
    int status = swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, rate, const_cast<AVChannelLayout*>(layout),
                                     static_cast<AVSampleFormat>(sampleFormat), rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    if (status >= 0) status = swr_init(swr_);
    converterFormat_ = sampleFormat;
    converterChannels_ = layout->nb_channels;
    return status;
}

bool MediaFileSource::convertFrame() {
    // Some streams change their sample format or channels from one frame to
    // the next (FLAC may); the converter reads the frame as it was set up
    // for, so it follows. Another rate would break the file's timeline.
    if (frame_->sample_rate != static_cast<int>(sampleRate_) || frame_->ch_layout.nb_channels < 1) return false;
    if ((frame_->format != converterFormat_ || frame_->ch_layout.nb_channels != converterChannels_) &&
        configureConverter(&frame_->ch_layout, frame_->format) < 0) {
        return false;
    }
    AVStream* stream = format_->streams[stream_];
    std::int64_t pts = frame_->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) {
        if (stream->start_time != AV_NOPTS_VALUE) pts -= stream->start_time;
        std::int64_t at = av_rescale_q(pts, stream->time_base, AVRational{1, codec_->sample_rate});
        if (nextFrame_ < 0) nextFrame_ = at;
    }
    if (nextFrame_ < 0) nextFrame_ = discardUntil_;
    int count = frame_->nb_samples;
    std::size_t start = pending_.size();
    pending_.resize(start + static_cast<std::size_t>(count) * channels_);
    auto* out = reinterpret_cast<std::uint8_t*>(pending_.data() + start);
    int converted = swr_convert(swr_, &out, count, const_cast<const std::uint8_t**>(frame_->extended_data), count);
    if (converted < 0) {
        pending_.resize(start);
        return false;
    }
    pending_.resize(start + static_cast<std::size_t>(converted) * channels_);
    // Drop what lies before the frame a seek asked for.
    std::int64_t at = nextFrame_;
    if (at < discardUntil_) {
        auto drop = static_cast<std::size_t>(std::min<std::int64_t>(discardUntil_ - at, converted));
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(start),
                       pending_.begin() + static_cast<std::ptrdiff_t>(start + drop * channels_));
    }
    nextFrame_ = at + converted;
    return true;
}

bool MediaFileSource::decodeMore() {
    while (!ended_ && !failed_) {
        int status = avcodec_receive_frame(codec_, frame_);
        if (status == 0) {
            bool ok = convertFrame();
            av_frame_unref(frame_);
            if (!ok) failed_ = true;
            return ok;
        }
        if (status == AVERROR_EOF) {
            ended_ = true;
            break;
        }
        if (status != AVERROR(EAGAIN)) {
            failed_ = true;
            break;
        }
        if (draining_) {
            ended_ = true;
            break;
        }
        status = av_read_frame(format_, packet_);
        if (status < 0) {
            // End of file (or a cut-off file): let the decoder give what it holds.
            draining_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_) {
            // A damaged packet is skipped; the decoder resynchronises on the next.
            avcodec_send_packet(codec_, packet_);
        }
        av_packet_unref(packet_);
    }
    return false;
}

std::int64_t MediaFileSource::read(float* interleaved, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        std::size_t held = pending_.size() / channels_ - pendingOffset_;
        if (held == 0) {
            pending_.clear();
            pendingOffset_ = 0;
            if (!decodeMore()) break;
            continue;
        }
        std::size_t take = std::min(held, frames - done);
        std::memcpy(interleaved + done * channels_, pending_.data() + pendingOffset_ * channels_,
                    take * channels_ * sizeof(float));
        sanitizeDecodedSamples(interleaved + done * channels_, take * channels_);
        pendingOffset_ += take;
        done += take;
    }
    if (done == 0 && failed_) return -1;
    return static_cast<std::int64_t>(done);
}

}  // namespace mixlo
