// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// A fixed ring of float values in one flat record that its user owns: no
// allocation, no locking. Used by one thread at a time.
struct QOStructQueue {
    static constexpr std::uint32_t kCapacity = 20000;
    float data[kCapacity];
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
    static void putElement(float v, QOStructQueue* inQueue);
    static float readTopElementOfQueue(const QOStructQueue* q);
    static float popTopElementOfQueue(QOStructQueue* q);
    static void putNrOfElements(int n, const float* fromArray, QOStructQueue* inQueue);
    // The ramp a, a + s, ..., a + (n - 1) s with s = (b - a) / n.
    static void putIncrementalNrOfLinealElements(int n, float fromValue, float toValue, QOStructQueue* inQueue);
    // As above, except that a jump larger than n frames at four times normal
    // speed (the values are seconds at 44100 Hz) is not spread: all n values
    // become toValue.
    static void putIncrementalNrOfElements(int n, float fromValue, float toValue, QOStructQueue* inQueue);
    static void popInArrayNrOfLinealElements(float* destination, int n, QOStructQueue* fromQueue);
    static void popInArrayNrOfElements(float* destination, int n, QOStructQueue* fromQueue);

private:
    static void putRamp(std::uint32_t n, float start, float step, QOStructQueue* q);
    static void popInto(float* destination, std::uint32_t n, QOStructQueue* q);
};

}  // namespace mixlo
