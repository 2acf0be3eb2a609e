// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/media/MediaFixtures.h"

#include <gtest/gtest.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {

namespace {

std::string extensionOf(const std::string& path) { return path.substr(path.rfind('.') + 1); }

std::string codecArguments(const std::string& ext) {
    if (ext == "mp3") return "-c:a libmp3lame -b:a 128k";
    if (ext == "m4a") return "-c:a aac -b:a 128k";
    if (ext == "ogg") return "-c:a libvorbis";
    if (ext == "aiff") return "-c:a pcm_s16be";
    if (ext == "wav") return "-c:a pcm_s16le";
    return "";
}

// A seed of this format and length, made once.
std::string seed(const std::string& ext, int seconds) {
    static std::mutex mutex;
    static std::map<std::string, std::string> made;
    std::lock_guard lock(mutex);
    std::string key = ext + std::to_string(seconds);
    if (auto it = made.find(key); it != made.end()) return it->second;
    std::string path = TempFolder::forProgram() / ("seed-" + key + "." + ext);
    std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:sample_rate=" +
                          std::to_string(kFixtureSampleRate) + ":duration=" + std::to_string(seconds);
    if (ext == "mp4") {
        command += " -f lavfi -i testsrc=size=64x36:rate=10:duration=" + std::to_string(seconds) +
                   " -c:v mpeg4 -c:a aac -shortest";
    } else {
        command += " -ac 2 " + codecArguments(ext);
    }
    command += " " + shellQuoted(path);
    if (shell(command) != 0) std::abort();
    made[key] = path;
    return path;
}

std::string picture() {
    static std::once_flag once;
    static std::string path = TempFolder::forProgram() / "red.png";
    std::call_once(once, [] {
        if (shell("ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=300x300 -frames:v 1 " + shellQuoted(path)) !=
            0)
            std::abort();
    });
    return path;
}

void addPicture(const std::string& path, const std::string& ext) {
    std::string png = readTextFile(picture());
    TagLib::ByteVector bytes(png.data(), static_cast<unsigned>(png.size()));
    if (ext == "mp3") {
        TagLib::MPEG::File file(path.c_str());
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType("image/png");
        frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setPicture(bytes);
        file.ID3v2Tag(true)->addFrame(frame);
        file.save();
    } else if (ext == "flac") {
        TagLib::FLAC::File file(path.c_str());
        auto* pic = new TagLib::FLAC::Picture;
        pic->setMimeType("image/png");
        pic->setType(TagLib::FLAC::Picture::FrontCover);
        pic->setData(bytes);
        pic->setWidth(300);
        pic->setHeight(300);
        file.addPicture(pic);
        file.save();
    } else if (ext == "m4a") {
        TagLib::MP4::File file(path.c_str());
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::PNG, bytes));
        file.tag()->setItem("covr", covers);
        file.save();
    }
}

}  // namespace

std::string shellQuoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

int shell(const std::string& command) { return std::system(command.c_str()); }

void makeMediaFile(const std::string& path, int seconds, const FixtureTags& tags) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string ext = extensionOf(path);
    std::filesystem::copy_file(seed(ext, seconds), path, std::filesystem::copy_options::overwrite_existing);
    bool tagged = !tags.title.empty() || !tags.artist.empty() || !tags.album.empty() || !tags.genre.empty() ||
                  tags.track || tags.bpm;
    if (tagged) {
        TagLib::FileRef file(path.c_str());
        if (file.isNull()) std::abort();
        TagLib::PropertyMap map = file.file()->properties();
        auto set = [&map](const char* key, const std::string& value) {
            if (!value.empty()) map.replace(key, TagLib::StringList(TagLib::String(value, TagLib::String::UTF8)));
        };
        set("TITLE", tags.title);
        set("ARTIST", tags.artist);
        set("ALBUM", tags.album);
        set("GENRE", tags.genre);
        if (tags.track) set("TRACKNUMBER", std::to_string(tags.track));
        if (tags.bpm) set("BPM", std::to_string(tags.bpm));
        file.file()->setProperties(map);
        file.save();
    }
    if (tags.picture) addPicture(path, ext);
}

double ffprobeDuration(const std::string& path) {
    std::string out = commandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 " + shellQuoted(path) +
                                    " 2>/dev/null");
    if (out.empty() || out.find("N/A") != std::string::npos) return -1;
    return std::strtod(out.c_str(), nullptr);
}

std::unique_ptr<MediaIndex> openIndex(const std::string& database, const std::string& music, double seconds) {
    Ref<Error> error;
    auto index = MediaIndex::open(database, &error);
    EXPECT_TRUE(index) << (error ? error->description() : "");
    if (!index) return nullptr;
    index->addRoot(music, MediaRootKind::Music);
    index->rescanAll();
    EXPECT_TRUE(index->waitUntilIdle(seconds));
    return index;
}

std::string integrityCheck(const std::string& database) {
    std::string out = commandOutput("sqlite3 " + shellQuoted(database) + " 'PRAGMA integrity_check' 2>&1");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace mixlo::test
