// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaHistorySession.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVCOperation.h"

namespace mixlo {

// How far an export has come: units are tracks.
struct PVCExportProgress {
    std::int64_t totalUnitCount = 0;
    std::int64_t completedUnitCount = 0;
    std::optional<std::string> localizedDescription;
};

// The base of a set's exports: the set (an object that adopts
// `PVMediaHistorySession`), the progress and the failure. `start` marks it
// executing and calls `exportSession`, which each export overrides and ends
// with setExecuting(false). Progress and error may be read from any thread.
class PVCHistorySessionExportOperation : public PVCOperation {
    MIXLO_OBJECT(PVCHistorySessionExportOperation)
public:
    PVCHistorySessionExportOperation() = default;
    explicit PVCHistorySessionExportOperation(Ref<Object> session);

    const Ref<Object>& session() const { return session_; }
    PVCExportProgress progress() const;
    // The export's failure, else one that escaped the operation, else nil.
    Ref<Error> error() const;

    virtual void exportSession() {}

protected:
    void main() override { exportSession(); }
    PVMediaHistorySession* historySession() const { return dynamic_cast<PVMediaHistorySession*>(session_.get()); }
    void setError(Ref<Error> error);
    void setTotalUnitCount(std::int64_t count);
    void completeUnit(std::optional<std::string> description);

private:
    Ref<Object> session_;
    mutable std::mutex mutex_;
    PVCExportProgress progress_;
    Ref<Error> error_;
};

}  // namespace mixlo
