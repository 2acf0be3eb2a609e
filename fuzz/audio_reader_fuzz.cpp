// SPDX-License-Identifier: GPL-3.0-or-later
// Opens any bytes as an audio file through the reader the players use, reads
// a few slices, seeks and reads again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/QOFilePlayer/FileReaderForURL.h"
#include "fuzz/AudioFuzzInput.h"

using namespace mixlo;

namespace {

constexpr std::uint32_t kSliceFrames = 1024;

std::string pathWith(const char* extension) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/mixlo-fuzz-" + std::to_string(::getpid()) + "." + extension;
}

bool readSlices(MXFileReader& reader, int slices) {
    std::vector<float> left(kSliceFrames), right(kSliceFrames);
    AudioBufferList list;
    list.numberBuffers = 2;
    for (int i = 0; i < slices; ++i) {
        list.buffers[0] = {1, kSliceFrames * 4, left.data()};
        list.buffers[1] = {1, kSliceFrames * 4, right.data()};
        std::uint32_t frames = kSliceFrames;
        if (!reader.readAudioIntoBuffer(&list, &frames) || frames == 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = pathWith(fuzz::audioExtensionFor(bytes[0]));
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(bytes + 1, 1, size - 1, file);
    std::fclose(file);
    {
        StreamFormat format = StreamFormat::renderChain();
        Ref<Error> error;
        Ref<MXFileReader> reader = fileReaderForURL(Url::fileURL(path), &format, {}, &error);
        if (reader) {
            readSlices(*reader, 4);
            std::int64_t frames = reader->fileFrameCount();
            if (reader->setCurrentFrame(frames / 2)) readSlices(*reader, 2);
            if (reader->setCurrentFrame(0)) readSlices(*reader, 1);
        }
    }
    std::remove(path.c_str());
    return 0;
}
