// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVCHistorySessionExportOperation.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVCHistorySessionExportOperation, PVCOperation) {}

PVCHistorySessionExportOperation::PVCHistorySessionExportOperation(Ref<Object> session)
    : session_(std::move(session)) {}

PVCExportProgress PVCHistorySessionExportOperation::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

Ref<Error> PVCHistorySessionExportOperation::error() const {
    {
        std::lock_guard lock(mutex_);
        if (error_) return error_;
    }
    return Operation::error();
}

void PVCHistorySessionExportOperation::setError(Ref<Error> error) {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
}

void PVCHistorySessionExportOperation::setTotalUnitCount(std::int64_t count) {
    std::lock_guard lock(mutex_);
    progress_.totalUnitCount = count;
}

void PVCHistorySessionExportOperation::completeUnit(std::optional<std::string> description) {
    std::lock_guard lock(mutex_);
    progress_.localizedDescription = std::move(description);
    ++progress_.completedUnitCount;
}

}  // namespace mixlo
