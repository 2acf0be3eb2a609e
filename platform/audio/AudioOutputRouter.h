// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Error.h"

namespace mixlo {

// One output port of the current route: a device of its own beside the
// others (the machine's card, a USB interface), with its channels in order.
struct AudioOutputPort {
    std::string name;                   // what the user is shown
    std::string uid;                    // the same while the port stays plugged in
    std::vector<std::string> channels;  // the audio system's names of its channels
    bool operator==(const AudioOutputPort&) const = default;
};

// What a device that can send each of its outputs to any channel of the
// route offers besides playing (JACK). Main thread.
class AudioOutputRouter {
public:
    // The route's ports in route order; none while the device is not running.
    virtual std::vector<AudioOutputPort> outputPorts() const = 0;
    // Disconnects every output, then connects output n to `destinations[n]`
    // (a channel name from `outputPorts`; an empty name leaves it
    // unconnected). Outputs past the device's channel count are not addressed.
    // On a failure the outputs before the failing one stay connected.
    virtual bool routeOutputs(const std::vector<std::string>& destinations, Ref<Error>* error) = 0;

protected:
    ~AudioOutputRouter() = default;
};

}  // namespace mixlo
