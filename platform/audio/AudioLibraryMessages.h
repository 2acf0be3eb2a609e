// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace mixlo {

// The JACK client library reports its errors and notes through functions of
// its own; PortAudio and the ALSA library beneath it print to stderr. This
// routes both through the application's log.
namespace AudioLibraryMessages {

// Installs JACK's error and information functions; idempotent, and called
// before any JACK or PortAudio call. JACK's notes are debug lines, its errors
// warnings, except inside a probe.
void install();

// While one is alive, JACK's errors on its thread are debug lines too: a
// probe that finds no server is not an error.
class Probe {
public:
    Probe();
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
};

// Runs a PortAudio call with its stderr output taken into the log as debug lines.
void runQuietly(const std::function<void()>& call);

}  // namespace AudioLibraryMessages

}  // namespace mixlo
