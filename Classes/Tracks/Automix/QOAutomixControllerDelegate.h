// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Error.h"

namespace mixlo {

// The user-interface side of automix: the default list and the alerts with
// which automix refuses to start or reports match failures.
class QOAutomixControllerDelegate {
public:
    virtual ~QOAutomixControllerDelegate() = default;
    virtual bool automixHasDefaultTracks() = 0;
    virtual void automixSetDefaultTracks() = 0;
    virtual void automixHasNoTracks() = 0;
    virtual void automixMatchNotAvailable() = 0;
    virtual void automixMatchCanNotStart() = 0;
    virtual void automixMatchError(const Ref<Error>& error) = 0;
    virtual void automixMatchNoResults() = 0;
    // Optional: false when the delegate does not answer it.
    virtual bool automixWithExternalMixerModeNotAvailable() { return false; }
};

}  // namespace mixlo
