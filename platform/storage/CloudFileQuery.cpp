// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/CloudFileQuery.h"

#include <filesystem>
#include <system_error>

#include "platform/media/FileWatcher.h"

namespace mixlo {

CloudFileQuery::CloudFileQuery(std::string folder, std::string fileName, double batchingInterval)
    : folder_(std::move(folder)), fileName_(std::move(fileName)), batchingInterval_(batchingInterval) {}

CloudFileQuery::~CloudFileQuery() {
    if (watchToken_) FileWatcher::shared().unsubscribe(watchToken_);
    if (batchTimer_) batchTimer_->invalidate();
}

void CloudFileQuery::start() {
    if (running_) return;
    running_ = true;
    WeakRef<CloudFileQuery> weak(this);
    const std::string wanted = resultPath();
    watchToken_ =
        FileWatcher::shared().subscribe(folder_, false, [weak, wanted](const std::string& path, std::uint32_t) {
            if (path != wanted) return;
            RunLoop::main().dispatchAsync([weak] {
                if (Ref<CloudFileQuery> query = weak.lock()) query->noteChange();
            });
        });
    Ref<CloudFileQuery> self(this);
    RunLoop::main().dispatchAsync([self] {
        if (self->running_ && self->didFinishGathering_) self->didFinishGathering_(*self);
    });
}

void CloudFileQuery::stop() {
    if (!running_) return;
    running_ = false;
    if (watchToken_) FileWatcher::shared().unsubscribe(watchToken_);
    watchToken_ = 0;
    if (batchTimer_) batchTimer_->invalidate();
    batchTimer_ = nullptr;
}

void CloudFileQuery::disableUpdates() { updatesDisabled_ = true; }

void CloudFileQuery::enableUpdates() {
    updatesDisabled_ = false;
    if (changeHeldBack_) {
        changeHeldBack_ = false;
        noteChange();
    }
}

bool CloudFileQuery::hasResult() const {
    std::error_code error;
    return std::filesystem::is_regular_file(resultPath(), error);
}

std::string CloudFileQuery::resultPath() const { return (std::filesystem::path(folder_) / fileName_).string(); }

void CloudFileQuery::noteChange() {
    if (!running_) return;
    if (updatesDisabled_) {
        changeHeldBack_ = true;
        return;
    }
    if (batchTimer_ && batchTimer_->isValid()) return;  // this batch reports it
    WeakRef<CloudFileQuery> weak(this);
    batchTimer_ = RunLoop::main().performAfterDelay(batchingInterval_, [weak] {
        if (Ref<CloudFileQuery> query = weak.lock()) query->fireBatch();
    });
}

void CloudFileQuery::fireBatch() {
    batchTimer_ = nullptr;
    if (!running_) return;
    if (updatesDisabled_) {
        changeHeldBack_ = true;
        return;
    }
    if (didUpdate_) didUpdate_(*this);
}

}  // namespace mixlo
