// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// A live search for one file name in a shared folder. Changes of that file
// (written, moved in, removed) reach the watcher thread through inotify, are
// gathered on the main run loop for `batchingInterval` seconds of its clock
// (0: reported at once) and then reported once on the main thread. Made,
// started, stopped and reported on the main thread.
class CloudFileQuery : public Object {
public:
    using Handler = std::function<void(CloudFileQuery&)>;

    CloudFileQuery(std::string folder, std::string fileName, double batchingInterval);
    ~CloudFileQuery() override;

    // Called once, on the main thread, after start() with the first results.
    void setDidFinishGathering(Handler handler) { didFinishGathering_ = std::move(handler); }
    // Called on the main thread at the end of each batching interval that saw a change.
    void setDidUpdate(Handler handler) { didUpdate_ = std::move(handler); }

    void start();
    void stop();  // no handler runs after it
    // While disabled, changes are held back and reported once enabled again.
    void disableUpdates();
    void enableUpdates();

    // Whether the file is there now, and where.
    bool hasResult() const;
    std::string resultPath() const;
    const std::string& fileName() const { return fileName_; }

private:
    void noteChange();  // main thread
    void fireBatch();

    std::string folder_;
    std::string fileName_;
    double batchingInterval_;
    Handler didFinishGathering_;
    Handler didUpdate_;
    int watchToken_ = 0;
    bool running_ = false;
    bool updatesDisabled_ = false;
    bool changeHeldBack_ = false;
    Ref<Timer> batchTimer_;
};

}  // namespace mixlo
