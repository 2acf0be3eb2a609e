// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/runtime/Value.h"

namespace mixlo {

// One argument of a printf-style format; "%@" takes any value or object.
class FormatArg {
public:
    template <class T>
    requires std::is_integral_v<T> FormatArg(T v)
        : kind_(std::is_signed_v<T> ? Kind::Int : Kind::UInt), i_(static_cast<std::int64_t>(v)) {}
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(float v) : kind_(Kind::Double), d_(v) {}
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "(null)") {}
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    FormatArg(const Value& v) : kind_(Kind::Value), value_(v) {}
    FormatArg(const Object* v) : kind_(Kind::Value), value_(const_cast<Object*>(v)) {}
    template <class T>
    FormatArg(const Ref<T>& v) : FormatArg(static_cast<const Object*>(v.get())) {}

    std::string describe() const;  // the text "%@" and "%s" put in
    std::int64_t asInt() const;
    double asDouble() const;
    bool isFloating() const { return kind_ == Kind::Double; }

private:
    enum class Kind { Int, UInt, Double, Text, Value } kind_;
    std::int64_t i_ = 0;
    double d_ = 0;
    std::string text_;
    Value value_;
};

// printf-style formatting with "%@" for values and objects.
std::string formatString(std::string_view format, std::initializer_list<FormatArg> args);
template <class... A>
std::string format(std::string_view fmt, const A&... args) {
    return formatString(fmt, {FormatArg(args)...});
}

// Writes one line to the log (stderr, or the sink a test installs). Never call on the render thread.
void logLine(const std::string& line);
template <class... A>
void log(std::string_view fmt, const A&... args) {
    logLine(formatString(fmt, {FormatArg(args)...}));
}

// Debug lines ("Debug: …"): written only while debug logging is on, which
// `MIXLO_DEBUG_LOG` in the environment (any value but empty or 0) turns on at start.
bool debugLogging();
void setDebugLogging(bool on);
void logDebugLine(const std::string& line);
template <class... A>
void logDebug(std::string_view fmt, const A&... args) {
    if (debugLogging()) logDebugLine(formatString(fmt, {FormatArg(args)...}));
}

// Runs `call` with what it writes to the standard error stream taken into the
// log as debug lines: for libraries that print their diagnostics to stderr
// themselves. Log lines (of any thread) still reach the log meanwhile; other
// output written straight to stderr during the call is taken with it.
void routeStderrToDebugLog(const std::function<void()>& call);

// Redirects log lines (tests); an empty function restores stderr. Returns the previous sink.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);

}  // namespace mixlo

// Engine errors carry the place they were found: "%@ [%s:%d]".
#define MIXLO_LOG_ERROR(object) ::mixlo::log("%@ [%s:%d]", (object), __FILE__, __LINE__)
