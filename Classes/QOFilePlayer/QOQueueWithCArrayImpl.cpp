// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/QOQueueWithCArrayImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

constexpr std::uint32_t kCapacity = QOStructQueue::kCapacity;

std::uint32_t tailOf(const QOStructQueue* q) {
    std::uint32_t tail = q->head + q->count;
    return tail >= kCapacity ? tail - kCapacity : tail;
}

// How many of n new values fit; warns about the rest.
std::uint32_t acceptedCount(const QOStructQueue* q, std::uint32_t n) {
    std::uint32_t room = kCapacity - std::min(q->count, kCapacity);
    if (n > room) {
        log("Warning: queue full (%u of %u values held), dropping %u values", q->count, kCapacity, n - room);
        return room;
    }
    return n;
}

}  // namespace

void QOQueueWithCArrayImpl::resetQueue(QOStructQueue* q) {
    q->head = 0;
    q->count = 0;
}

void QOQueueWithCArrayImpl::putElement(double v, QOStructQueue* inQueue) {
    if (acceptedCount(inQueue, 1) == 0) return;
    inQueue->data[tailOf(inQueue)] = v;
    inQueue->count += 1;
}

double QOQueueWithCArrayImpl::readTopElementOfQueue(const QOStructQueue* q) {
    return q->count > 0 ? q->data[q->head] : 0.0;
}

double QOQueueWithCArrayImpl::popTopElementOfQueue(QOStructQueue* q) {
    double v = 0.0;
    popInto(&v, 1, q);
    return v;
}

void QOQueueWithCArrayImpl::putNrOfElements(int n, const double* fromArray, QOStructQueue* inQueue) {
    if (n < 1) return;
    std::uint32_t accepted = acceptedCount(inQueue, static_cast<std::uint32_t>(n));
    std::uint32_t tail = tailOf(inQueue);
    for (std::uint32_t i = 0; i < accepted; ++i) {
        inQueue->data[tail] = fromArray[i];
        if (++tail == kCapacity) tail = 0;
    }
    inQueue->count += accepted;
}

void QOQueueWithCArrayImpl::putIncrementalNrOfLinealElements(int n, double fromValue, double toValue,
                                                             QOStructQueue* inQueue) {
    if (n < 1) return;
    putRamp(static_cast<std::uint32_t>(n), fromValue, (toValue - fromValue) / static_cast<double>(n), inQueue);
}

void QOQueueWithCArrayImpl::putIncrementalNrOfElements(int n, double fromValue, double toValue,
                                                       QOStructQueue* inQueue) {
    if (n < 1) return;
    if (std::fabs(fromValue - toValue) > 4.0 * n) fromValue = toValue;
    putRamp(static_cast<std::uint32_t>(n), fromValue, (toValue - fromValue) / static_cast<double>(n), inQueue);
}

void QOQueueWithCArrayImpl::popInArrayNrOfLinealElements(double* destination, int n, QOStructQueue* fromQueue) {
    if (n < 1) return;
    popInto(destination, static_cast<std::uint32_t>(n), fromQueue);
}

void QOQueueWithCArrayImpl::popInArrayNrOfElements(double* destination, int n, QOStructQueue* fromQueue) {
    if (n < 1) return;
    popInto(destination, static_cast<std::uint32_t>(n), fromQueue);
}

// Writes start + i * step for i < n from the tail on, wrapping at the end of
// the data. Each value is computed from its index, so a run split by the wrap
// stays one ramp.
void QOQueueWithCArrayImpl::putRamp(std::uint32_t n, double start, double step, QOStructQueue* q) {
    std::uint32_t accepted = acceptedCount(q, n);
    std::uint32_t tail = tailOf(q);
    std::uint32_t first = std::min(accepted, kCapacity - tail);
    double* run = q->data + tail;
    for (std::uint32_t i = 0; i < first; ++i) run[i] = start + step * static_cast<double>(i);
    for (std::uint32_t i = first; i < accepted; ++i) q->data[i - first] = start + step * static_cast<double>(i);
    q->count += accepted;
}

void QOQueueWithCArrayImpl::popInto(double* destination, std::uint32_t n, QOStructQueue* q) {
    std::uint32_t available = std::min(q->count, kCapacity);
    std::uint32_t taken = std::min(n, available);
    if (taken < n) {
        log("Warning: queue holds %u values, %u asked for; the rest are zeros", available, n);
        std::fill(destination + taken, destination + n, 0.0);
    }
    std::uint32_t first = std::min(taken, kCapacity - q->head);
    std::copy_n(q->data + q->head, first, destination);
    std::copy_n(q->data, taken - first, destination + first);
    q->head = (q->head + taken) % kCapacity;
    q->count -= taken;
}

}  // namespace mixlo
