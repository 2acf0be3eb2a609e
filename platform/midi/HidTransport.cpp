// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/HidTransport.h"

#include "platform/midi/HidapiTransport.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

namespace {
HidTransport* installedTransport = nullptr;
}

bool HidReportChannel::postReport(std::vector<std::uint8_t> report) {
    if (queued_.fetch_add(1, std::memory_order_acq_rel) >= kMaxQueuedReports) {
        queued_.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
    RunLoop::main().dispatchAsync([self = shared_from_this(), report = std::move(report)]() mutable {
        self->queued_.fetch_sub(1, std::memory_order_acq_rel);
        if (self->isOpen()) self->onReport_(std::move(report));
    });
    return true;
}

void HidReportChannel::postClose(Ref<Error> error) {
    RunLoop::main().dispatchAsync([self = shared_from_this(), error = std::move(error)] {
        if (self->open_.exchange(false, std::memory_order_acq_rel)) self->onClose_(error);
    });
}

HidTransport& HidTransport::shared() {
    if (installedTransport) return *installedTransport;
    static HidapiTransport hidapi;
    return hidapi;
}

void HidTransport::setShared(HidTransport* transport) { installedTransport = transport; }

}  // namespace mixlo
