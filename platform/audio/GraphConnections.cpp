// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/GraphConnections.h"

namespace mixlo {

namespace {
thread_local const GraphConnections* currentConnections = nullptr;
}

const GraphConnections* GraphConnections::current() { return currentConnections; }

GraphConnections::Use::Use(const GraphConnections* connections) : previous_(currentConnections) {
    currentConnections = connections;
}

GraphConnections::Use::~Use() { currentConnections = previous_; }

}  // namespace mixlo
