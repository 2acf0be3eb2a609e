// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/AudioStreamCopy.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace mixlo {

namespace {

struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

Input openInput(const std::string& path, std::string* reason) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        if (reason) *reason = "not a regular file: " + path;
        return nullptr;
    }
    AVFormatContext* context = nullptr;
    if (int error = avformat_open_input(&context, path.c_str(), nullptr, nullptr); error < 0) {
        if (reason) *reason = averror(error);
        return nullptr;
    }
    Input input(context);
    if (int error = avformat_find_stream_info(context, nullptr); error < 0) {
        if (reason) *reason = averror(error);
        return nullptr;
    }
    return input;
}

AudioStreamFacts::Coding codingOf(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S24BE:
    case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_S32BE:
    case AV_CODEC_ID_PCM_F32LE:
    case AV_CODEC_ID_PCM_F32BE:
    case AV_CODEC_ID_PCM_F64LE:
    case AV_CODEC_ID_PCM_F64BE:
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_S8:
        return AudioStreamFacts::Coding::LinearPCM;
    case AV_CODEC_ID_ADPCM_IMA_QT:
        return AudioStreamFacts::Coding::IMA4;
    case AV_CODEC_ID_PCM_MULAW:
        return AudioStreamFacts::Coding::MuLaw;
    case AV_CODEC_ID_PCM_ALAW:
        return AudioStreamFacts::Coding::ALaw;
    case AV_CODEC_ID_ALAC:
        return AudioStreamFacts::Coding::ALAC;
    case AV_CODEC_ID_AAC:
        return AudioStreamFacts::Coding::AAC;
    default:
        return AudioStreamFacts::Coding::Other;
    }
}

bool isBigEndianPCM(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_S24BE:
    case AV_CODEC_ID_PCM_S32BE:
    case AV_CODEC_ID_PCM_F32BE:
    case AV_CODEC_ID_PCM_F64BE:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool probeAudioStream(const std::string& path, AudioStreamFacts* facts, std::string* reason) {
    Input input = openInput(path, reason);
    if (!input) return false;
    AudioStreamFacts found;
    const int audio = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            found.hasVideo = true;
    }
    if (audio >= 0) {
        const AVCodecID id = input->streams[audio]->codecpar->codec_id;
        found.coding = codingOf(id);
        // µ-law and A-law have no byte order of their own: the container's is taken.
        const std::string container = input->iformat->name;
        found.bigEndian = isBigEndianPCM(id) || ((found.coding == AudioStreamFacts::Coding::MuLaw ||
                                                  found.coding == AudioStreamFacts::Coding::ALaw) &&
                                                 (container == "aiff" || container == "au"));
    }
    *facts = found;
    return true;
}

bool copyAudioStream(const std::string& inputPath, const std::string& outputPath, const std::string& format,
                     std::string* reason) {
    Input input = openInput(inputPath, reason);
    if (!input) return false;
    const int audio = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio < 0) {
        if (reason) *reason = "no audio stream";
        return false;
    }
    AVFormatContext* output = nullptr;
    if (int error = avformat_alloc_output_context2(&output, nullptr, format.c_str(), outputPath.c_str());
        error < 0 || !output) {
        if (reason) *reason = "no muxer " + format + ": " + averror(error);
        return false;
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> outputGuard(output, [](AVFormatContext* c) {
        if (c->pb) avio_closep(&c->pb);
        avformat_free_context(c);
    });
    const AVStream* source = input->streams[audio];
    AVStream* target = avformat_new_stream(output, nullptr);
    int error = target ? avcodec_parameters_copy(target->codecpar, source->codecpar) : AVERROR(ENOMEM);
    if (error >= 0) {
        // The tag of the source container may mean nothing in the target: the muxer chooses.
        target->codecpar->codec_tag = 0;
        target->time_base = source->time_base;
        error = avio_open(&output->pb, outputPath.c_str(), AVIO_FLAG_WRITE);
    }
    if (error >= 0) error = avformat_write_header(output, nullptr);
    if (error >= 0) {
        AVPacket* packet = av_packet_alloc();
        while (packet && (error = av_read_frame(input.get(), packet)) >= 0) {
            if (packet->stream_index == audio) {
                av_packet_rescale_ts(packet, source->time_base, target->time_base);
                packet->stream_index = 0;
                packet->pos = -1;
                error = av_interleaved_write_frame(output, packet);
            }
            av_packet_unref(packet);
            if (error < 0) break;
        }
        av_packet_free(&packet);
        if (error == AVERROR_EOF) error = av_write_trailer(output);
    }
    outputGuard.reset();
    if (error < 0) {
        if (reason) *reason = averror(error);
        std::remove(outputPath.c_str());
        return false;
    }
    return true;
}

}  // namespace mixlo
