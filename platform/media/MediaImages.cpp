// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaImages.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/audio/files/AudioFileSource.h"
#include "platform/audio/files/MediaFormatInput.h"
#include "platform/media/LibavHandles.h"
#include "platform/ui/OpaqueSurface.h"

// Benchmarks link a definition that counts artwork decodes per thread (to
// show none runs on the main thread); other programs have none, and the
// decoder then calls nothing.
extern "C" void mixlo_artwork_decode_started() __attribute__((weak));

namespace mixlo {

namespace {

constexpr double kThumbnailSeconds = 5.0;

using libav::Codec;
using libav::Frame;
using libav::Packet;

Ref<Error> failure(MediaImageError code, const std::string& what) {
    return Error::make(kMediaImageErrorDomain, code, what);
}

Codec openDecoder(AVCodecID id, const AVCodecParameters* parameters) {
    const AVCodec* decoder = avcodec_find_decoder(id);
    if (!decoder) return nullptr;
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec) return nullptr;
    if (parameters && avcodec_parameters_to_context(codec.get(), parameters) < 0) return nullptr;
    codec->max_pixels = Image::kMaxPixels;
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return nullptr;
    return codec;
}

// The JPEG decoder's full-range formats (YUVJ*) are the plain YUV layouts
// with the range folded into the name; the scaler warns on them and wants
// the plain format with the range set as its own detail.
AVPixelFormat plainFormat(AVPixelFormat format, bool* fullRange) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        *fullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        *fullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        *fullRange = true;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        *fullRange = true;
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        *fullRange = true;
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}

// A scaler from the frame's pixels to `width` x `height` BGRA, reading
// full-range luma and chroma as such (a JPEG's, or a video's that says so).
SwsContext* scalerFor(const AVFrame* frame, int width, int height) {
    bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat format = plainFormat(static_cast<AVPixelFormat>(frame->format), &fullRange);
    SwsContext* sws = sws_getContext(frame->width, frame->height, format, width, height, AV_PIX_FMT_BGRA, SWS_AREA,
                                     nullptr, nullptr, nullptr);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (!sws || !fullRange || !descriptor || (descriptor->flags & AV_PIX_FMT_FLAG_RGB)) return sws;
    int *inverse = nullptr, *table = nullptr;
    int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
    int got =
        sws_getColorspaceDetails(sws, &inverse, &srcRange, &table, &dstRange, &brightness, &contrast, &saturation);
    if (got >= 0) sws_setColorspaceDetails(sws, inverse, 1, table, dstRange, brightness, contrast, saturation);
    return sws;
}

// Scales a decoded frame into a new premultiplied ARGB32 image.
Ref<Image> toImage(const AVFrame* frame, int width, int height, ImageScaling scaling, Ref<Error>* error) {
    if (frame->width <= 0 || frame->height <= 0 || width <= 0 || height <= 0 || width > Image::kMaxSide ||
        height > Image::kMaxSide) {
        setError(error, failure(MediaImageUnreadable, "Picture of no size"));
        return nullptr;
    }
    double sx = static_cast<double>(width) / frame->width, sy = static_cast<double>(height) / frame->height;
    double s = scaling == ImageScaling::Fit ? std::min(sx, sy) : std::max(sx, sy);
    int scaledW = std::max(1, static_cast<int>(std::lround(frame->width * s)));
    int scaledH = std::max(1, static_cast<int>(std::lround(frame->height * s)));
    int outW = scaling == ImageScaling::Fit ? scaledW : width;
    int outH = scaling == ImageScaling::Fit ? scaledH : height;

    SwsContext* sws = scalerFor(frame, scaledW, scaledH);
    if (!sws) {
        setError(error, failure(MediaImageUnreadable, "Picture format cannot be converted"));
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outW, outH);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        sws_freeContext(sws);
        cairo_surface_destroy(surface);
        setError(error, failure(MediaImageUnreadable, "Out of memory for a picture"));
        return nullptr;
    }
    cairo_surface_flush(surface);
    std::uint8_t* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Fill centres the scaled picture on the surface and cuts what lies outside.
    std::vector<std::uint8_t> scaled(static_cast<std::size_t>(scaledW) * scaledH * 4);
    std::uint8_t* planes[4] = {scaled.data(), nullptr, nullptr, nullptr};
    int strides[4] = {scaledW * 4, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    bool hasAlpha = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format))->flags & AV_PIX_FMT_FLAG_ALPHA;
    int offsetX = (scaledW - outW) / 2, offsetY = (scaledH - outH) / 2;
    for (int y = 0; y < outH; ++y) {
        const std::uint8_t* from = scaled.data() + (static_cast<std::size_t>(y + offsetY) * scaledW + offsetX) * 4;
        std::uint8_t* to = pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < outW; ++x, from += 4, to += 4) {
            unsigned a = hasAlpha ? from[3] : 255;
            to[0] = static_cast<std::uint8_t>((from[0] * a + 127) / 255);
            to[1] = static_cast<std::uint8_t>((from[1] * a + 127) / 255);
            to[2] = static_cast<std::uint8_t>((from[2] * a + 127) / 255);
            to[3] = static_cast<std::uint8_t>(a);
        }
    }
    cairo_surface_mark_dirty(surface);
    if (!hasAlpha) markOpaque(surface);
    return Image::adoptSurface(surface, 1.0);
}

}  // namespace

Ref<Image> imageOfVideoFrame(const AVFrame* frame, int width, int height, ImageScaling scaling, Ref<Error>* error) {
    return toImage(frame, width, height, scaling, error);
}

Ref<Image> decodeArtwork(const std::vector<std::uint8_t>& bytes, int width, int height, ImageScaling scaling,
                         Ref<Error>* error) {
    if (mixlo_artwork_decode_started) mixlo_artwork_decode_started();
    AVCodecID id = AV_CODEC_ID_NONE;
    static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::equal(bytes.begin(), bytes.begin() + 8, kPngSignature))
        id = AV_CODEC_ID_PNG;
    else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        id = AV_CODEC_ID_MJPEG;
    Codec codec = id == AV_CODEC_ID_NONE ? nullptr : openDecoder(id, nullptr);
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    if (!codec || !packet || !frame || bytes.size() > INT32_MAX) {
        setError(error, failure(MediaImageUnreadable, "Artwork is neither JPEG nor PNG"));
        return nullptr;
    }
    // The decoder reads past the end by up to the padding: a padded copy.
    std::vector<std::uint8_t> padded(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::copy(bytes.begin(), bytes.end(), padded.begin());
    packet->data = padded.data();
    packet->size = static_cast<int>(bytes.size());
    bool decoded = avcodec_send_packet(codec.get(), packet.get()) >= 0;
    avcodec_send_packet(codec.get(), nullptr);  // the end: the decoder gives what it holds
    if (!decoded || avcodec_receive_frame(codec.get(), frame.get()) < 0) {
        setError(error, failure(MediaImageUnreadable, "Damaged artwork"));
        return nullptr;
    }
    if (width <= 0 && height <= 0) {  // the picture's own size
        width = frame->width;
        height = frame->height;
    }
    return toImage(frame.get(), width, height, scaling, error);
}

Ref<Image> videoThumbnail(const std::string& path, int width, int height, ImageScaling scaling, Ref<Error>* error) {
    int fd = openRegularFile(path, error);
    if (fd < 0) return nullptr;
    int status = 0;
    auto input = MediaFormatInput::open(fd, path, &status);
    AVFormatContext* format = input ? input->format() : nullptr;
    if (!format || avformat_find_stream_info(format, nullptr) < 0) {
        setError(error, failure(MediaImageUnreadable, "Unreadable video: " + path));
        return nullptr;
    }
    int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        setError(error, failure(MediaImageNoVideo, "No video in " + path));
        return nullptr;
    }
    AVStream* stream = format->streams[index];
    Codec codec = openDecoder(stream->codecpar->codec_id, stream->codecpar);
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc()), best(av_frame_alloc());
    if (!codec || !packet || !frame || !best) {
        setError(error, failure(MediaImageUnreadable, "Cannot decode the video of " + path));
        return nullptr;
    }
    std::int64_t target =
        av_rescale_q(static_cast<std::int64_t>(kThumbnailSeconds * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base);
    av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD);
    bool have = false, draining = false;
    while (true) {
        int got = avcodec_receive_frame(codec.get(), frame.get());
        if (got == 0) {
            av_frame_unref(best.get());
            av_frame_move_ref(best.get(), frame.get());
            have = true;
            if (best->best_effort_timestamp != AV_NOPTS_VALUE && best->best_effort_timestamp >= target) break;
            continue;
        }
        if (got != AVERROR(EAGAIN) || draining) break;
        int read = av_read_frame(format, packet.get());
        if (read < 0) {
            draining = true;
            avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == index) avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
    }
    if (!have) {
        setError(error, failure(MediaImageUnreadable, "No frame decoded from " + path));
        return nullptr;
    }
    return toImage(best.get(), width, height, scaling, error);
}

}  // namespace mixlo
