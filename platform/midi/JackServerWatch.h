// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>

typedef struct _jack_client jack_client_t;

namespace mixlo {

// A JACK client of our own with no ports, opened only to hear that the
// server went away: RtMidi's clients do not say so. The JACK library frees
// the clients of a dead server when another client opens, so whoever holds
// one closes it before that happens (see JackAudioDevice::closeLostClients).
class JackServerWatch {
public:
    // Null when no server answers.
    static std::unique_ptr<JackServerWatch> open(const char* clientName);
    ~JackServerWatch();
    JackServerWatch(const JackServerWatch&) = delete;
    JackServerWatch& operator=(const JackServerWatch&) = delete;

    // Any thread.
    bool isLost() const { return lost_.load(std::memory_order_acquire); }
    // Closes the client; later calls do nothing. Control threads.
    void close();

private:
    explicit JackServerWatch(jack_client_t* client) : client_(client) {}
    jack_client_t* client_;
    std::atomic<bool> lost_{false};
};

}  // namespace mixlo
