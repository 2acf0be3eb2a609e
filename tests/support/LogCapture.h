// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"

namespace mixlo::test {

// Collects the log's lines while alive, in place of the sink before it.
// `lines` is for tests whose logging is done; while another thread may still
// log, read through count().
struct LogCapture {
    LogCapture() {
        previous = setLogSink([this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        });
    }
    ~LogCapture() { setLogSink(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many lines hold `text`.
    std::size_t count(const std::string& text) const {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    std::vector<std::string> lines;
    LogSink previous;
    mutable std::mutex mutex;
};

}  // namespace mixlo::test
