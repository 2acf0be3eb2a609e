// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/midi/MidiEndpoint.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// One long SysEx transfer (a firmware image, say) to a destination, paced at
// the MIDI wire rate so a receiver's input buffer never overflows. The bytes
// go out in chunks of at most kChunkBytes through the shared back end; a
// chunk keeps whole messages together, and only a message longer than a chunk
// is cut. The next chunk leaves once the last one's wire time has passed on
// the main run loop's clock; the transfer ends when the last one's has.
// At its end, whether complete, cancelled or with the destination gone, one
// kQOMidiSysexSendRequestFinishedNotification is posted with the request as
// object. While sending the request keeps itself alive. Main thread only.
class QOMidiSysexSendRequest : public Object {
    MIXLO_OBJECT(QOMidiSysexSendRequest)
public:
    // MIDI 1.0's 31 250 baud: ten bits a byte.
    static constexpr double kBytesPerSecond = 3125.0;
    static constexpr std::size_t kChunkBytes = 256;
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

    // A copy of `data`, which must be one or more complete SysEx messages
    // (0xF0, data bytes, 0xF7) of at most kMaxBytes in all; anything else is
    // refused with an "Error:" line (null).
    static Ref<QOMidiSysexSendRequest> requestWithData(std::vector<std::uint8_t> data);

    // Starts the transfer with the first chunk. A missing or offline
    // destination, no MIDI system, a first chunk not taken or a second start
    // are refused: logged with their code, answered false, nothing posted.
    bool sendToDestinationEndpoint(const Ref<MidiEndpoint>& destination);
    // Ends a running transfer before its next chunk and posts its
    // notification; false once it has ended (or never started). A message
    // cut by the cancel is not closed: the receiver drops it at the next status byte.
    bool cancel();

    const std::vector<std::uint8_t>& data() const { return data_; }
    std::size_t totalBytes() const { return data_.size(); }
    // Bytes handed to the MIDI system so far.
    std::size_t bytesSent() const { return sent_; }
    std::size_t bytesRemaining() const { return data_.size() - sent_; }
    bool isFinished() const { return sent_ == data_.size(); }

private:
    explicit QOMidiSysexSendRequest(std::vector<std::uint8_t> data) : data_(std::move(data)) {}
    static bool isCompleteSysex(const std::vector<std::uint8_t>& data);

    void step();
    bool sendNextChunk();
    std::size_t nextChunkEnd() const;
    void end();

    std::vector<std::uint8_t> data_;
    std::size_t sent_ = 0;
    Ref<MidiEndpoint> destination_;
    double startTime_ = 0.0;
    bool started_ = false;
    bool ended_ = false;
    Ref<Timer> timer_;
    Ref<QOMidiSysexSendRequest> keepAlive_;
};

}  // namespace mixlo
