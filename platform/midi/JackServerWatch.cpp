// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/JackServerWatch.h"

#include <jack/jack.h>

namespace mixlo {

std::unique_ptr<JackServerWatch> JackServerWatch::open(const char* clientName) {
    jack_client_t* client = jack_client_open(clientName, JackNoStartServer, nullptr);
    if (!client) return nullptr;
    std::unique_ptr<JackServerWatch> watch(new JackServerWatch(client));
    // On the JACK library's own thread: a flag, nothing more.
    jack_on_info_shutdown(
        client,
        [](jack_status_t, const char*, void* self) {
            static_cast<JackServerWatch*>(self)->lost_.store(true, std::memory_order_release);
        },
        watch.get());
    if (jack_activate(client) != 0) return nullptr;
    return watch;
}

JackServerWatch::~JackServerWatch() { close(); }

void JackServerWatch::close() {
    if (!client_) return;
    // A client whose server died closes promptly, as long as no other client has opened since.
    jack_client_close(client_);
    client_ = nullptr;
}

}  // namespace mixlo
