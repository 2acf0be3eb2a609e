// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// A fixed ring of double values in one flat record that its user owns: no
// allocation, no locking. Used by one thread at a time. The key-lock unit
// keeps file positions in it (frames, fractional where a ramp spreads them).
struct QOStructQueue {
    static constexpr std::uint32_t kCapacity = 20000;
    double data[kCapacity];
    std::uint32_t head;   // index of the oldest value
    std::uint32_t count;  // values held
};

// Operations on a QOStructQueue. Puts beyond the capacity are dropped and
// pops beyond the count deliver zeros, each with a logged warning, so a
// caller's miscount never writes or reads outside the record. The warning is
// a log line: keep these calls off the audio render thread.
class QOQueueWithCArrayImpl {
public:
    static void resetQueue(QOStructQueue* q);
    static void putElement(double v, QOStructQueue* inQueue);
    static double readTopElementOfQueue(const QOStructQueue* q);
    static double popTopElementOfQueue(QOStructQueue* q);
    static void putNrOfElements(int n, const double* fromArray, QOStructQueue* inQueue);
    // The ramp a, a + s, ..., a + (n - 1) s with s = (b - a) / n.
    static void putIncrementalNrOfLinealElements(int n, double fromValue, double toValue, QOStructQueue* inQueue);
    // As above, except that a jump larger than n frames at four times normal
    // speed (the values are frames) is not spread: all n values become toValue.
    static void putIncrementalNrOfElements(int n, double fromValue, double toValue, QOStructQueue* inQueue);
    static void popInArrayNrOfLinealElements(double* destination, int n, QOStructQueue* fromQueue);
    static void popInArrayNrOfElements(double* destination, int n, QOStructQueue* fromQueue);

private:
    static void putRamp(std::uint32_t n, double start, double step, QOStructQueue* q);
    static void popInto(double* destination, std::uint32_t n, QOStructQueue* q);
};

}  // namespace mixlo
