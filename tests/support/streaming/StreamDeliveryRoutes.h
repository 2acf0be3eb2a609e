// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <string>

#include "tests/support/streaming/LoopbackServer.h"

namespace mixlo::test {

// A streamed track as the stream-delivery service offers it.
struct StreamedTrackFixture {
    std::string name;
    std::string artist;
    std::string file;  // the audio bytes, served by range
    int availability = 1;
    long long durationMilliseconds = 0;
    double bytesPerSecond = 0;  // the pace audio replies are sent at; 0 as fast as they go
};

// The answer to a range request for the track's audio: 206 with
// Content-Range, the range clipped to the file; 416 outside it.
CannedReply audioReply(const StreamedTrackFixture& track, const std::string& range);

// Routes a stream-delivery service onto `server`: a login that takes any
// Bearer token, each track's metadata and its audio by range requests (206
// with Content-Range, the range clipped to the file). Unknown ids get 404.
void serveStreamDelivery(LoopbackServer& server,
                         std::shared_ptr<const std::map<std::string, StreamedTrackFixture>> tracks);

}  // namespace mixlo::test
