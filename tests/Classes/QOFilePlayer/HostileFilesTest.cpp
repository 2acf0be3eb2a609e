// SPDX-License-Identifier: GPL-3.0-or-later
// Files a user's library may hold by accident or by malice: forged headers,
// pipes and devices named like songs, samples that are not numbers. Each is
// opened through the reader factory every deck and the analysis use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <vector>

#include "AudioFixtures.h"
#include "Classes/QOFilePlayer/FileReaderForURL.h"
#include "Classes/QOFilePlayer/MXAudioFileTraverser.h"
#include "TestReaders.h"
#include "platform/audio/files/AudioFileSource.h"
#include "platform/audio/files/DecodedSamples.h"

using namespace mixlo;
using namespace mixlo::test;
using namespace std::chrono_literals;

namespace {

constexpr auto kSessionRate = static_cast<std::uint32_t>(kSessionSampleRate);

// Little- and big-endian fields of the headers below.
std::string le(std::uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
}
std::string be(std::uint64_t v, int bytes) {
    std::string s;
    for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
}

// A canonical WAV file: a "fmt " chunk (tag 1 = integer PCM, 3 = float) and
// a "data" chunk whose size field may claim more than follows.
std::string wav(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint16_t tag,
                const std::string& data, std::uint32_t claimedDataBytes = 0) {
    auto block = static_cast<std::uint16_t>(channels * bits / 8);
    std::uint32_t size = claimedDataBytes ? claimedDataBytes : static_cast<std::uint32_t>(data.size());
    return "RIFF" + le(36 + data.size(), 4) + "WAVE" + "fmt " + le(16, 4) + le(tag, 2) + le(channels, 2) + le(rate, 4) +
           le(static_cast<std::uint64_t>(rate) * block, 4) + le(block, 2) + le(bits, 2) + "data" + le(size, 4) + data;
}

// An AIFF file of 16-bit frames; its rate is an 80-bit extended float.
std::string aiff(double rate, std::uint16_t channels, const std::string& data) {
    std::string extended(10, '\0');
    if (rate != 0) {
        double magnitude = std::fabs(rate);
        int exponent = std::ilogb(magnitude);
        auto mantissa = static_cast<std::uint64_t>(std::ldexp(magnitude, 63 - exponent));
        extended = be((rate < 0 ? 0x8000u : 0u) | static_cast<unsigned>(16383 + exponent), 2) + be(mantissa, 8);
    }
    std::string comm =
        "COMM" + be(18, 4) + be(channels, 2) + be(data.size() / (2u * channels), 4) + be(16, 2) + extended;
    std::string ssnd = "SSND" + be(8 + data.size(), 4) + be(0, 4) + be(0, 4) + data;
    return "FORM" + be(4 + comm.size() + ssnd.size(), 4) + "AIFF" + comm + ssnd;
}

// MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono, 417 bytes) of
// silence, the first carrying a Xing tag that claims `frames` frames.
std::string mp3WithXingFrames(std::uint32_t frames) {
    const std::string header = "\xFF\xFB\x90\xC0";
    std::string first = header + std::string(17, '\0') + "Xing" + be(1, 4) + be(frames, 4);
    first.resize(417, '\0');
    std::string file = first;
    for (int i = 0; i < 40; ++i) file += header + std::string(413, '\0');
    return file;
}

std::string pcm16(std::size_t samples) {
    std::string data;
    for (std::size_t i = 0; i < samples; ++i) data += le(static_cast<std::uint16_t>((i * 611) & 0x3fff), 2);
    return data;
}

std::string floats(const std::vector<float>& samples) {
    std::string data(samples.size() * 4, '\0');
    std::memcpy(data.data(), samples.data(), data.size());
    return data;
}

Ref<MXFileReader> openReader(const std::string& path, Ref<Error>* error) {
    StreamFormat format = StreamFormat::renderChain();
    return fileReaderForURL(Url::fileURL(path), &format, {}, error);
}

// Everything the traverser delivers, both channels one after the other.
std::vector<float> readAll(const Ref<MXFileReader>& reader) {
    Ref<MXAudioFileTraverser> t = new MXAudioFileTraverser(reader);
    std::vector<float> all;
    StereoBuffer out(4096);
    for (int guard = 0; t->framesRemaining() > 0 && guard < 10000; ++guard) {
        std::uint32_t n = 4096;
        if (!t->readAudioIntoBuffer(&out.list, &n) || n == 0) break;
        all.insert(all.end(), out.left.begin(), out.left.begin() + n);
        all.insert(all.end(), out.right.begin(), out.right.begin() + n);
    }
    return all;
}

}  // namespace

// A header that claims what no real file holds must be refused before any
// buffer or converter is sized after it; a header that merely overstates its
// data is read as far as the data goes.
TEST(HostileAudioFiles, ForgedHeadersAreRefusedOrReadWithinTheFile) {
    TempFolder folder;
    const std::string stereo88k = pcm16(44000);  // 88 KB of 16-bit samples
    struct Case {
        const char* name;
        std::string bytes;
        std::int64_t code;           // 0: opens
        std::int64_t maxFrames = 0;  // when it opens: the frames it may deliver at most
    };
    const Case cases[] = {
        {"max-rate.wav", wav(2147483647u, 2, 16, 1, stereo88k), AudioFileErrorUnusableFormat},
        {"zero-rate.wav", wav(0, 2, 16, 1, stereo88k), AudioFileErrorUnreadable},
        {"one-hertz.wav", wav(1, 2, 16, 1, stereo88k), AudioFileErrorUnusableFormat},
        {"below-1k.wav", wav(999, 2, 16, 1, stereo88k), AudioFileErrorUnusableFormat},
        {"above-768k.wav", wav(768001, 2, 16, 1, stereo88k), AudioFileErrorUnusableFormat},
        {"no-channels.wav", wav(kSessionRate, 0, 16, 1, stereo88k), AudioFileErrorNoAudio},
        {"65535-channels.wav", wav(kSessionRate, 65535, 16, 1, stereo88k), AudioFileErrorUnreadable},
        {"200-channels.wav", wav(kSessionRate, 200, 16, 1, stereo88k), AudioFileErrorUnusableFormat},
        {"aiff-max-rate.mov", aiff(2147483647.0, 2, stereo88k), AudioFileErrorUnusableFormat},
        {"aiff-negative-rate.aif", aiff(-kSessionSampleRate, 2, stereo88k), AudioFileErrorUnreadable},
        {"xing-4g-frames.mp3", mp3WithXingFrames(0xffffffffu), AudioFileErrorUnusableFormat},
        // Accepted: the bounds themselves, and a data size larger than the file.
        {"1k.wav", wav(1000, 2, 16, 1, stereo88k), 0, 22000 * 45},
        {"768k.wav", wav(768000, 2, 16, 1, stereo88k), 0, 22000 / 17 + 2048},
        {"data-claims-4gb.wav", wav(kSessionRate, 2, 16, 1, stereo88k, 0xfffffff0u), 0, 22000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeTextFile(folder / c.name, c.bytes);
        Ref<Error> error;
        Ref<MXFileReader> reader = openReader(folder / c.name, &error);
        if (c.code) {
            EXPECT_FALSE(reader);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain(), kAudioFileErrorDomain);
            EXPECT_EQ(error->code(), c.code) << error->localizedDescription();
            continue;
        }
        ASSERT_TRUE(reader) << (error ? error->localizedDescription() : "");
        EXPECT_LE(reader->fileFrameCount(), c.maxFrames);
        EXPECT_LE(static_cast<std::int64_t>(readAll(reader).size() / 2), c.maxFrames);
    }
}

// A pipe named like a song would block its opener until a writer comes;
// sockets and devices are no songs either. Each is refused at once. Should
// an opening block after all, the test opens the pipe's other end so that no
// thread is left waiting.
TEST(HostileAudioFiles, PipesSocketsAndDevicesAreRefusedWithoutBlocking) {
    TempFolder folder;
    std::vector<std::string> fifos;
    for (const char* name : {"song.mp3", "song.wav", "song.ogg", "clip.mov"}) {
        ASSERT_EQ(mkfifo((folder / name).c_str(), 0600), 0);
        fifos.push_back(folder / name);
    }
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = folder / "socket.flac";
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    std::vector<std::string> paths = fifos;
    paths.push_back(socketPath);
    paths.push_back("/dev/null");
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        auto opening = std::async(std::launch::async, [path] {
            Ref<Error> error;
            Ref<MXFileReader> reader = openReader(path, &error);
            return std::make_pair(reader, error);
        });
        if (opening.wait_for(5s) != std::future_status::ready) {
            ADD_FAILURE() << "opening blocked";
            int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        auto [reader, error] = opening.get();
        EXPECT_FALSE(reader);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kAudioFileErrorDomain);
        EXPECT_EQ(error->code(), AudioFileErrorNotRegularFile) << error->localizedDescription();
    }
    ::close(sock);
}

// Samples that are not numbers, or far beyond full scale, are made finite
// and bounded where they leave the reader, whichever reader and whether or
// not they pass a rate converter; ordinary samples pass unchanged.
TEST(HostileAudioFiles, NonFiniteAndHugeSamplesLeaveTheReaderFiniteAndBounded) {
    TempFolder folder;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float poison[] = {nan, inf, -inf, 1e30f, -1e30f, 3.5f, -3.5f};
    // One second of a quiet sine with a poisoned sample every 50 frames (2 % of them).
    std::vector<float> samples(framesFromSeconds(1));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 50 == 49 ? poison[(i / 50) % 7] : 0.25f * static_cast<float>(std::sin(i * 0.05));
    writeTextFile(folder / "f44.wav", wav(kSessionRate, 1, 32, 3, floats(samples)));
    writeTextFile(folder / "f48.wav", wav(48000, 1, 32, 3, floats(samples)));
    writeTextFile(folder / "asset.mov", wav(kSessionRate, 1, 32, 3, floats(samples)));
    run("ffmpeg -v error -i '" + (folder / "f44.wav") + "' -c:a copy '" + (folder / "ffmpeg.mov") + "'");

    struct Case {
        const char* name;
        bool converted;
    };
    for (const Case& c :
         {Case{"f44.wav", false}, Case{"f48.wav", true}, Case{"asset.mov", false}, Case{"ffmpeg.mov", false}}) {
        SCOPED_TRACE(c.name);
        Ref<Error> error;
        Ref<MXFileReader> reader = openReader(folder / c.name, &error);
        ASSERT_TRUE(reader) << (error ? error->localizedDescription() : "");
        std::vector<float> all = readAll(reader);
        ASSERT_GT(all.size(), 80000u);
        std::size_t bad = 0;
        for (float v : all) bad += !(std::isfinite(v) && std::fabs(v) <= kMaxDecodedSample);
        EXPECT_EQ(bad, 0u);
        if (!c.converted) {
            // The left channel of the first block: every sample as written, or its safe stand-in.
            for (std::size_t i = 0; i < 4096; ++i) {
                float expected = std::isfinite(samples[i]) ? std::clamp(samples[i], -4.0f, 4.0f) : 0.0f;
                ASSERT_EQ(all[i], expected) << "frame " << i;
            }
        }
    }
}
