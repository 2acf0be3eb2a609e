// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/Log.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/runtime/Object.h"

namespace mixlo {

namespace {
std::mutex gLogMutex;
LogSink gSink;
// While `routeStderrToDebugLog` takes the stderr stream: the stream as it was, where
// log lines keep going. Guarded by gLogMutex.
int gRealStderr = -1;
std::mutex gCaptureMutex;

bool debugFromEnvironment() {
    const char* value = std::getenv("MIXLO_DEBUG_LOG");
    return value && *value && std::strcmp(value, "0") != 0;
}
std::atomic<bool> gDebug{debugFromEnvironment()};

// With the log mutex held.
void writeLine(const std::string& line) {
    if (gSink) {
        gSink(line);
        return;
    }
    if (gRealStderr >= 0) {
        const std::string text = line + "\n";
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(gRealStderr, text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return;
    }
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
}
}  // namespace

std::string FormatArg::describe() const {
    switch (kind_) {
    case Kind::Int:
        return std::to_string(i_);
    case Kind::UInt:
        return std::to_string(static_cast<std::uint64_t>(i_));
    case Kind::Double: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", d_);
        return buf;
    }
    case Kind::Text:
        return text_;
    case Kind::Value:
        return value_.description();
    }
    return "";
}

std::int64_t FormatArg::asInt() const {
    switch (kind_) {
    case Kind::Int:
    case Kind::UInt:
        return i_;
    case Kind::Double:
        return static_cast<std::int64_t>(d_);
    case Kind::Value:
        return value_.int64Value();
    case Kind::Text:
        return 0;
    }
    return 0;
}

double FormatArg::asDouble() const {
    switch (kind_) {
    case Kind::Double:
        return d_;
    case Kind::Value:
        return value_.doubleValue();
    default:
        return static_cast<double>(asInt());
    }
}

std::string formatString(std::string_view fmt, std::initializer_list<FormatArg> args) {
    std::string out;
    auto next = args.begin();
    auto take = [&]() -> const FormatArg* { return next == args.end() ? nullptr : &*next++; };
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c != '%' || i + 1 >= fmt.size()) {
            out.push_back(c);
            continue;
        }
        if (fmt[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // A conversion: flags, width, precision and length, then the conversion letter.
        std::size_t j = i + 1;
        while (j < fmt.size() && std::string_view("-+ #0123456789.*lhqzjtL").find(fmt[j]) != std::string_view::npos)
            ++j;
        if (j >= fmt.size()) {
            out.append(fmt.substr(i));
            break;
        }
        char conv = fmt[j];
        std::string spec(fmt.substr(i, j - i));
        // Length modifiers are ours to choose: every argument is widened already.
        std::string flags;
        for (char f : spec)
            if (std::string_view("lhqzjtL").find(f) == std::string_view::npos) flags.push_back(f);
        const FormatArg* arg = take();
        char buf[512];
        switch (conv) {
        case '@':
        case 's':
            out += arg ? arg->describe() : "(null)";
            break;
        case 'd':
        case 'i':
            std::snprintf(buf, sizeof buf, (flags + "lld").c_str(), static_cast<long long>(arg ? arg->asInt() : 0));
            out += buf;
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            std::snprintf(buf, sizeof buf, (flags + "ll" + conv).c_str(),
                          static_cast<unsigned long long>(arg ? arg->asInt() : 0));
            out += buf;
            break;
        case 'c':
            out.push_back(static_cast<char>(arg ? arg->asInt() : '?'));
            break;
        case 'p':
            std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(arg ? arg->asInt() : 0));
            out += buf;
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            std::snprintf(buf, sizeof buf, (flags + conv).c_str(), arg ? arg->asDouble() : 0.0);
            out += buf;
            break;
        default:
            out.append(fmt.substr(i, j - i + 1));
            break;
        }
        i = j;
    }
    return out;
}

void logLine(const std::string& line) {
    std::lock_guard lock(gLogMutex);
    writeLine(line);
}

bool debugLogging() { return gDebug.load(std::memory_order_relaxed); }

void setDebugLogging(bool on) { gDebug.store(on, std::memory_order_relaxed); }

void logDebugLine(const std::string& line) {
    if (debugLogging()) logLine("Debug: " + line);
}

void routeStderrToDebugLog(const std::function<void()>& call) {
    std::lock_guard capturing(gCaptureMutex);
    FILE* capture = std::tmpfile();
    int saved = -1;
    {
        std::lock_guard lock(gLogMutex);
        std::fflush(stderr);
        saved = capture ? ::dup(STDERR_FILENO) : -1;
        if (saved >= 0 && ::dup2(::fileno(capture), STDERR_FILENO) >= 0) {
            gRealStderr = saved;
        } else if (saved >= 0) {
            ::close(saved);
            saved = -1;
        }
    }
    // Not under the log's lock: the library may log through us, from this thread or its own.
    call();
    if (saved < 0) {
        if (capture) std::fclose(capture);
        return;  // nowhere to take the output: it went where it goes
    }
    {
        std::lock_guard lock(gLogMutex);
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        gRealStderr = -1;
    }
    std::string captured;
    std::rewind(capture);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, capture)) > 0;) captured.append(buffer, n);
    std::fclose(capture);
    std::istringstream lines(captured);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) logDebugLine(line);
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(gLogMutex);
    return std::exchange(gSink, std::move(sink));
}

}  // namespace mixlo
