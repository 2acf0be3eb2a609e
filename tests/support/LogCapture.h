// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Log.h"

namespace mixlo::test {

// Collects the log's lines while alive, in place of the sink before it.
struct LogCapture {
    LogCapture() {
        previous = setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
    LogSink previous;
};

}  // namespace mixlo::test
