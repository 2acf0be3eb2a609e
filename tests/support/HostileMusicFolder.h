// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo::test {

// A music folder that a scanner must survive, for tests and benchmarks:
// `entries` names in folders of 100, in a repeating pattern of ten: a good
// MP3, an empty file, noise, a tag claiming 256 MB, a good WAV under a name
// that is not UTF-8, a FIFO, a cut MPEG-4, an Ogg stream cut after its first
// page, a link to itself and an MP3 whose tag frames overrun the tag. Every
// folder also holds links back to itself and to its parent. Made from ffmpeg
// seeds and file operations alone. Returns how many entries are sound files
// an index must hold (a reader may still find sound in some damaged ones).
int makeHostileMusicFolder(const std::string& folder, int entries);

}  // namespace mixlo::test
