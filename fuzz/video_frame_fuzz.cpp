// SPDX-License-Identifier: GPL-3.0-or-later
// Opens any bytes as a video file through the frame player the store's
// previews use, takes the frames it decodes, seeks and takes some more.
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/media/VideoFramePlayer.h"

using namespace mixlo;

namespace {

// Up to `tries` looks at the player while the clock runs ahead, so every
// frame it decodes is taken.
void takeFrames(VideoFramePlayer& player, std::atomic<double>& clock, int tries) {
    for (int i = 0; i < tries; ++i) {
        clock = clock + 0.1;
        player.currentFrame();
        ::usleep(200);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/mixlo-fuzz-" + std::to_string(::getpid()) + ".mp4";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);
    {
        std::atomic<double> clock{0.0};
        auto player = VideoFramePlayer::open(
            path, 48, 48, [&] { return clock.load(); }, nullptr);
        if (player) {
            takeFrames(*player, clock, 20);
            player->seek(player->duration() / 2);
            takeFrames(*player, clock, 5);
            player->stop();
        }
    }
    std::remove(path.c_str());
    return 0;
}
