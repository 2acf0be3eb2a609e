// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo {

// What the first audio stream of a media file holds, as far as choosing a
// container for it goes.
struct AudioStreamFacts {
    enum class Coding { None, LinearPCM, IMA4, MuLaw, ALaw, ALAC, AAC, Other };
    Coding coding = Coding::None;
    bool bigEndian = false;  // samples stored most significant byte first (PCM; µ-law and A-law by container)
    bool hasVideo = false;   // the file has a video stream beside it
};

// Probes a regular file (never a FIFO); false with a reason when it cannot
// be opened. `coding` is None when the file has no audio stream.
bool probeAudioStream(const std::string& path, AudioStreamFacts* facts, std::string* reason);

// Copies the first audio stream of `input`, unchanged (no decoding), into a
// new file `output` in the FFmpeg muxer `format` ("mov", "ipod", "mp4",
// "aiff", "wav", "caf"). Video and other streams are left out. False with a
// reason on failure, and no file is left behind.
bool copyAudioStream(const std::string& input, const std::string& output, const std::string& format,
                     std::string* reason);

}  // namespace mixlo
