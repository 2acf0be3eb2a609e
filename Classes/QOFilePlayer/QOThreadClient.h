// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// What a feeder thread asks of each player it serves.
class QOThreadClient {
public:
    virtual ~QOThreadClient() = default;
    virtual void threadWillStart() = 0;
    // One portion of reading and decoding into the client's buffer.
    virtual void handlePrepareNextAudioBuffer() = 0;
    // True when the client needs no more work for now.
    virtual bool wantsToSleep() = 0;
    virtual void threadWillGoToSleep() = 0;
    virtual void threadWillExit() = 0;
};

}  // namespace mixlo
