// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/OperationQueue.h"

namespace mixlo {

// The base of the library's long-running jobs: its work may go on after
// main() returns, and it ends with setExecuting(false), which holds its
// queue's slot until then.
class PVCOperation : public Operation {
    MIXLO_OBJECT(PVCOperation)
public:
    bool isConcurrent() const override { return true; }
    // true: the work has begun (the queue's start already says so); false:
    // it is done, and the operation reports finished and not executing.
    void setExecuting(bool executing);
};

}  // namespace mixlo
