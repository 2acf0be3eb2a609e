// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaFileReader.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "platform/audio/files/AudioFileSource.h"
#include "platform/audio/files/MediaFormatInput.h"
#include "platform/media/MediaText.h"
#include "platform/media/MediaTypes.h"
#include "platform/media/TagReadStream.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

// A picture larger than this is not artwork anyone embeds; it is not read.
constexpr std::size_t kMaxArtworkBytes = 16u << 20;

// TagLib's own diagnostics go to stderr; they become debug lines.
class TagLibQuiet : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String& message) override { logDebug("TagLib: %s", message.to8Bit(true)); }
};

void silenceTagLib() {
    static bool once = (TagLib::setDebugListener(&SharedInstance<TagLibQuiet>::get()), true);
    (void)once;
}

// Opens the file for TagLib over a descriptor already checked to be a regular file (and takes it).
std::unique_ptr<TagLib::File> openTagged(int fd, const std::string& path, ReadBudget& budget,
                                         std::unique_ptr<TagReadStream>* stream) {
    silenceTagLib();
    *stream = std::make_unique<TagReadStream>(fd, path, budget);
    if (!(*stream)->isOpen()) return nullptr;
    TagLib::IOStream* s = stream->get();
    std::string id = typeIdentifierForFileName(path).identifier;
    std::unique_ptr<TagLib::File> file;
    if (id == "public.mp3") {
        file = std::make_unique<TagLib::MPEG::File>(s, TagLib::ID3v2::FrameFactory::instance(), true);
    } else if (id == "com.apple.m4a-audio" || id == "public.mpeg-4" || id == "com.apple.m4v-video" ||
               id == "com.apple.quicktime-movie") {
        file = std::make_unique<TagLib::MP4::File>(s, true);
    } else if (id == "org.xiph.flac") {
        file = std::make_unique<TagLib::FLAC::File>(s, TagLib::ID3v2::FrameFactory::instance(), true);
    } else if (id == "org.xiph.ogg-audio") {
        file = std::make_unique<TagLib::Ogg::Vorbis::File>(s, true);
    } else if (id == "org.xiph.opus") {
        file = std::make_unique<TagLib::Ogg::Opus::File>(s, true);
    } else if (id == "com.microsoft.waveform-audio") {
        file = std::make_unique<TagLib::RIFF::WAV::File>(s, true);
    } else if (id == "public.aiff-audio" || id == "public.aifc-audio") {
        file = std::make_unique<TagLib::RIFF::AIFF::File>(s, true);
    }
    if (!file || !file->isValid()) return nullptr;
    return file;
}

std::unique_ptr<TagLib::File> openTagged(const std::string& path, ReadBudget& budget,
                                         std::unique_ptr<TagReadStream>* stream) {
    int fd = openRegularFile(path, nullptr);
    return fd < 0 ? nullptr : openTagged(fd, path, budget, stream);
}

// The tag's first value as UTF-8 of at most `maxBytes` bytes. A character
// is at least one byte, so cutting the wide string first keeps a huge value
// from being converted whole.
std::string text(const TagLib::PropertyMap& map, const char* key, std::size_t maxBytes = kMaxTagNameBytes) {
    auto it = map.find(key);
    if (it == map.end() || it->second.isEmpty()) return "";
    const TagLib::String& value = it->second.front();
    std::string utf8 =
        (value.size() > maxBytes ? value.substr(0, static_cast<unsigned>(maxBytes)) : value).to8Bit(true);
    utf8.resize(clipText(utf8, maxBytes).size());
    return utf8;
}

// "3/12" gives 3 and 12; text that is no number gives 0.
void number(const TagLib::PropertyMap& map, const char* key, int* value, int* count = nullptr) {
    std::string s = text(map, key);
    long a = 0, b = 0;
    char* end = nullptr;
    a = std::strtol(s.c_str(), &end, 10);
    if (end && *end == '/') b = std::strtol(end + 1, nullptr, 10);
    auto clamp = [](long v) { return v > 0 && v < 1000000 ? static_cast<int>(v) : 0; };
    *value = clamp(a);
    if (count) *count = clamp(b);
}

void readTags(TagLib::File& file, MediaFileInfo* info) {
    TagLib::PropertyMap map = file.properties();
    info->title = text(map, "TITLE");
    info->artist = text(map, "ARTIST");
    info->album = text(map, "ALBUM");
    info->albumArtist = text(map, "ALBUMARTIST");
    info->genre = text(map, "GENRE");
    info->composer = text(map, "COMPOSER");
    info->comments = text(map, "COMMENT", kMaxTagCommentBytes);
    number(map, "TRACKNUMBER", &info->track, &info->trackCount);
    number(map, "DISCNUMBER", &info->disc, &info->discCount);
    number(map, "DATE", &info->year);
    std::string bpm = text(map, "BPM");
    double value = std::strtod(bpm.c_str(), nullptr);
    info->bpm = std::isfinite(value) && value > 0 && value < 10000 ? static_cast<int>(std::lround(value)) : 0;
}

TagLib::ByteVector id3Picture(TagLib::ID3v2::Tag* tag) {
    if (!tag) return {};
    const auto& frames = tag->frameListMap()["APIC"];
    for (auto* frame : frames)
        if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame)) return picture->picture();
    return {};
}

TagLib::ByteVector flacPicture(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    return pictures.isEmpty() ? TagLib::ByteVector() : pictures.front()->data();
}

TagLib::ByteVector artwork(TagLib::File& file) {
    if (auto* f = dynamic_cast<TagLib::MPEG::File*>(&file)) return id3Picture(f->ID3v2Tag());
    if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(&file)) return id3Picture(f->ID3v2Tag());
    if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(&file)) return id3Picture(f->tag());
    if (auto* f = dynamic_cast<TagLib::FLAC::File*>(&file)) return flacPicture(f->pictureList());
    if (auto* f = dynamic_cast<TagLib::Ogg::Vorbis::File*>(&file))
        return f->tag() ? flacPicture(f->tag()->pictureList()) : TagLib::ByteVector();
    if (auto* f = dynamic_cast<TagLib::Ogg::Opus::File*>(&file))
        return f->tag() ? flacPicture(f->tag()->pictureList()) : TagLib::ByteVector();
    if (auto* f = dynamic_cast<TagLib::MP4::File*>(&file)) {
        auto* tag = f->tag();
        if (tag && tag->contains("covr")) {
            auto covers = tag->item("covr").toCoverArtList();
            if (!covers.isEmpty()) return covers.front().data();
        }
    }
    return {};
}

// "2024-05-01T10:20:30.000000Z" as seconds since 1970 (UTC).
std::optional<double> parseCreationTime(const char* text) {
    if (!text) return std::nullopt;
    std::tm parts{};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) != 6)
        return std::nullopt;
    if (year < 1904 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return static_cast<double>(timegm(&parts));
}

// The container's duration when every stream's header gives its parameters
// and its length, as for WAV, FLAC, Ogg and MPEG-4; nothing when frames must be read.
std::optional<double> durationFromHeaders(const AVFormatContext* format) {
    if (format->nb_streams == 0) return std::nullopt;
    double longest = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* codec = stream->codecpar;
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
        bool described = (codec->codec_type == AVMEDIA_TYPE_AUDIO && codec->sample_rate > 0 &&
                          codec->ch_layout.nb_channels > 0 && codec->format >= 0) ||
                         (codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->width > 0 && codec->height > 0);
        if (!described || stream->duration == AV_NOPTS_VALUE || stream->duration <= 0 || stream->time_base.den <= 0)
            return std::nullopt;
        longest = std::max(longest, static_cast<double>(stream->duration) * av_q2d(stream->time_base));
    }
    if (longest <= 0) return std::nullopt;
    return longest;
}

int interruptRead(void* budget) { return static_cast<ReadBudget*>(budget)->exhausted() ? 1 : 0; }

// The container as FFmpeg reads it, from the start of `fd` (taken).
bool probe(int fd, const std::string& path, MediaFileInfo* info, std::string* reason, ReadBudget& budget) {
    int status = 0;
    const AVIOInterruptCB interrupt{interruptRead, &budget};
    auto input = MediaFormatInput::open(fd, path, &status, &interrupt);
    // Decoding frames to find what the headers leave out is the costly part
    // of a probe: skipped when the headers say it all.
    std::optional<double> headerDuration = input ? durationFromHeaders(input->format()) : std::nullopt;
    if (!input || (!headerDuration && (status = avformat_find_stream_info(input->format(), nullptr)) < 0)) {
        *reason = describeMediaStatus(status);
        return false;
    }
    AVFormatContext* format = input->format();
    bool hasAudio = false;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* codec = stream->codecpar;
        // A stream counts once its decoder parameters were found.
        if (codec->codec_type == AVMEDIA_TYPE_AUDIO && codec->sample_rate > 0 && codec->ch_layout.nb_channels > 0) {
            if (!hasAudio) info->sampleRate = codec->sample_rate;
            hasAudio = true;
        } else if (codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->width > 0 && codec->height > 0 &&
                   !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            info->hasVideo = true;
        }
    }
    info->hasAudio = hasAudio;
    if (!info->hasAudio && !info->hasVideo) {
        *reason = "no sound or pictures found";
        return false;
    }
    if (headerDuration) {
        info->duration = *headerDuration;
    } else if (format->duration == AV_NOPTS_VALUE || format->duration <= 0) {
        *reason = "no duration";
        return false;
    } else {
        info->duration = static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    info->bitRate = format->bit_rate > 0 ? format->bit_rate : 0;
    if (const AVDictionaryEntry* entry = av_dict_get(format->metadata, "creation_time", nullptr, 0))
        info->creationTime = parseCreationTime(entry->value);
    return true;
}

// The sound's length and rate as the format's headers give them to TagLib;
// false when they do not give all of them.
bool takeAudioProperties(const TagLib::AudioProperties* audio, MediaFileInfo* info) {
    if (!audio || audio->lengthInMilliseconds() <= 0 || audio->sampleRate() <= 0 || audio->channels() <= 0)
        return false;
    info->duration = audio->lengthInMilliseconds() / 1000.0;
    info->sampleRate = audio->sampleRate();
    info->bitRate = audio->bitrate() > 0 ? static_cast<std::int64_t>(audio->bitrate()) * 1000 : 0;
    info->hasAudio = true;
    return true;
}

}  // namespace

ReadBudget::ReadBudget(double seconds, std::uint64_t bytes, const std::atomic<bool>* cancelled)
    : deadline_(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(seconds))),
      seconds_(seconds),
      bytesLeft_(bytes),
      cancelled_(cancelled) {}

bool ReadBudget::exhausted() {
    if (out_ == Out::No) {
        if (cancelled_ && cancelled_->load(std::memory_order_relaxed))
            out_ = Out::Cancelled;
        else if (std::chrono::steady_clock::now() >= deadline_)
            out_ = Out::Time;
        else if (bytesLeft_ == 0)
            out_ = Out::Bytes;
    }
    return out_ != Out::No;
}

std::uint64_t ReadBudget::take(std::uint64_t wanted) {
    if (exhausted()) return 0;
    std::uint64_t granted = std::min(wanted, bytesLeft_);
    bytesLeft_ -= granted;
    if (granted < wanted) out_ = Out::Bytes;
    return granted;
}

std::string ReadBudget::reason() const {
    switch (out_) {
    case Out::No:
        return "";
    case Out::Time:
        return "reading took longer than " + std::to_string(static_cast<int>(seconds_)) + " s";
    case Out::Bytes:
        return "more to read than a media file needs";
    case Out::Cancelled:
        return "cancelled";
    }
    return "";
}

bool readMediaFile(const std::string& path, MediaFileInfo* info, std::string* reason, ReadBudget budget) {
    *info = MediaFileInfo{};
    Ref<Error> error;
    int fd = openRegularFile(path, &error);
    if (fd < 0) {
        *reason = error ? error->localizedDescription() : "cannot open";
        return false;
    }
    // FFmpeg, when it is needed, reads a second descriptor of the same open file.
    int again = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    bool described = false;
    {
        std::unique_ptr<TagReadStream> stream;
        if (auto file = openTagged(fd, path, budget, &stream)) {
            readTags(*file, info);
            TagLib::ByteVector picture = artwork(*file);
            info->hasArtwork = !picture.isEmpty() && picture.size() <= kMaxArtworkBytes;
            described = !typeIdentifierForFileName(path).conformsToMovie &&
                        takeAudioProperties(file->audioProperties(), info);
        }
    }
    if (!described && !budget.exhausted()) {
        if (again < 0 || ::lseek(again, 0, SEEK_SET) != 0) {
            if (again >= 0) ::close(again);
            *reason = "cannot read the file again";
            return false;
        }
        std::string why;
        described = probe(std::exchange(again, -1), path, info, &why, budget);
        if (!described) *reason = why.empty() ? "unreadable" : why;
    }
    if (again >= 0) ::close(again);
    if (budget.exhausted()) {
        *reason = budget.reason();
        return false;
    }
    return described;
}

std::vector<std::uint8_t> readEmbeddedArtwork(const std::string& path) {
    ReadBudget budget;
    std::unique_ptr<TagReadStream> stream;
    auto file = openTagged(path, budget, &stream);
    if (!file) return {};
    TagLib::ByteVector picture = artwork(*file);
    if (picture.isEmpty() || picture.size() > kMaxArtworkBytes) return {};
    return std::vector<std::uint8_t>(picture.begin(), picture.end());
}

}  // namespace mixlo
