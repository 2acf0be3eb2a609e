// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/files/MPEG4AudioWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/files/AudioFileSource.h"

namespace mixlo {

namespace {

constexpr std::int64_t kBitRate = 256000;

Ref<Error> createError(const std::string& path, int status) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    return Error::make(kAudioFileErrorDomain, AudioFileErrorCannotCreate,
                       "Cannot create audio file: " + path + " (" + text + ")", status);
}

}  // namespace

std::unique_ptr<MPEG4AudioWriter> MPEG4AudioWriter::create(const std::string& path, Ref<Error>* error) {
    std::unique_ptr<MPEG4AudioWriter> w(new MPEG4AudioWriter());
    int status = avformat_alloc_output_context2(&w->format_, nullptr, "ipod", nullptr);
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (status < 0 || !encoder) {
        setError(error, createError(path, status < 0 ? status : AVERROR_ENCODER_NOT_FOUND));
        return nullptr;
    }
    w->stream_ = avformat_new_stream(w->format_, nullptr);
    w->codec_ = avcodec_alloc_context3(encoder);
    if (!w->stream_ || !w->codec_) {
        setError(error, createError(path, AVERROR(ENOMEM)));
        return nullptr;
    }
    w->codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    w->codec_->sample_rate = static_cast<int>(kSessionSampleRate);
    av_channel_layout_default(&w->codec_->ch_layout, 2);
    w->codec_->bit_rate = kBitRate;
    w->codec_->time_base = AVRational{1, w->codec_->sample_rate};
    if (w->format_->oformat->flags & AVFMT_GLOBALHEADER) w->codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((status = avcodec_open2(w->codec_, encoder, nullptr)) < 0 ||
        (status = avcodec_parameters_from_context(w->stream_->codecpar, w->codec_)) < 0) {
        setError(error, createError(path, status));
        return nullptr;
    }
    w->stream_->time_base = w->codec_->time_base;
    // "file:" keeps a colon in the name from selecting another protocol.
    if ((status = avio_open(&w->format_->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE)) < 0) {
        setError(error, createError(path, status));
        return nullptr;
    }
    w->open_ = true;
    if ((status = avformat_write_header(w->format_, nullptr)) < 0) {
        setError(error, createError(path, status));
        return nullptr;
    }
    w->frame_ = av_frame_alloc();
    w->packet_ = av_packet_alloc();
    return w;
}

MPEG4AudioWriter::~MPEG4AudioWriter() {
    finish();
    release();
}

void MPEG4AudioWriter::release() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    if (format_) {
        if (open_) avio_closep(&format_->pb);
        avformat_free_context(format_);
        format_ = nullptr;
    }
    open_ = false;
}

bool MPEG4AudioWriter::write(const float* left, const float* right, std::size_t frames) {
    if (!open_ || failed_ || !frame_) return false;
    held_[0].insert(held_[0].end(), left, left + frames);
    held_[1].insert(held_[1].end(), right, right + frames);
    framesWritten_ += static_cast<std::int64_t>(frames);
    return encodeHeld(false);
}

// Sends every full encoder frame held (and, when flushing, the short rest).
bool MPEG4AudioWriter::encodeHeld(bool flushAll) {
    const std::size_t size = static_cast<std::size_t>(codec_->frame_size);
    std::size_t offset = 0;
    while (!failed_ && (held_[0].size() - offset >= size || (flushAll && held_[0].size() > offset))) {
        std::size_t n = std::min(size, held_[0].size() - offset);
        // Each sent frame is unreferenced, which clears its description too.
        frame_->format = AV_SAMPLE_FMT_FLTP;
        frame_->sample_rate = codec_->sample_rate;
        frame_->nb_samples = static_cast<int>(n);
        if (av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout) < 0 || av_frame_get_buffer(frame_, 0) < 0) {
            failed_ = true;
            break;
        }
        for (int c = 0; c < 2; ++c) {
            std::copy_n(held_[c].data() + offset, n, reinterpret_cast<float*>(frame_->data[c]));
        }
        frame_->pts = nextPts_;
        nextPts_ += static_cast<std::int64_t>(n);
        offset += n;
        if (avcodec_send_frame(codec_, frame_) < 0) failed_ = true;
        av_frame_unref(frame_);
        if (!failed_ && !drainPackets()) failed_ = true;
    }
    for (auto& channel : held_) channel.erase(channel.begin(), channel.begin() + static_cast<std::ptrdiff_t>(offset));
    return !failed_;
}

bool MPEG4AudioWriter::drainPackets() {
    for (;;) {
        int status = avcodec_receive_packet(codec_, packet_);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
        if (status < 0) return false;
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        if (av_interleaved_write_frame(format_, packet_) < 0) return false;
    }
}

bool MPEG4AudioWriter::finish() {
    if (!open_) return false;
    bool ok = encodeHeld(true);
    ok = ok && avcodec_send_frame(codec_, nullptr) >= 0 && drainPackets();
    ok = av_write_trailer(format_) == 0 && ok;
    ok = avio_closep(&format_->pb) == 0 && ok;
    open_ = false;
    return ok && !failed_;
}

}  // namespace mixlo
