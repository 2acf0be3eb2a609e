// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Object.h"

namespace mixlo {

// The token of one key-value observation: the observation ends when the
// token is invalidated or its last reference goes.
class Observation : public Object {
public:
    ~Observation() override = default;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
};

}  // namespace mixlo
