// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/QOMidiSysexSendRequest.h"

#include <algorithm>
#include <limits>

#include "Classes/Keys/MidiNotifications.h"
#include "platform/midi/MidiBackend.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiSysexSendRequest, Object) {}

bool QOMidiSysexSendRequest::isCompleteSysex(const std::vector<std::uint8_t>& data) {
    if (data.empty() || data.size() > kMaxBytes) return false;
    bool inMessage = false;
    for (std::uint8_t b : data) {
        if (b == 0xF0 && !inMessage)
            inMessage = true;
        else if (b == 0xF7 && inMessage)
            inMessage = false;
        else if (b >= 0x80 || !inMessage)
            return false;
    }
    return !inMessage;
}

Ref<QOMidiSysexSendRequest> QOMidiSysexSendRequest::requestWithData(std::vector<std::uint8_t> data) {
    if (!isCompleteSysex(data)) {
        log("Error: MIDI: %u bytes are not complete SysEx messages of at most %u bytes; not sent", data.size(),
            kMaxBytes);
        return nullptr;
    }
    return Ref<QOMidiSysexSendRequest>(new QOMidiSysexSendRequest(std::move(data)));
}

bool QOMidiSysexSendRequest::sendToDestinationEndpoint(const Ref<MidiEndpoint>& destination) {
    std::int64_t status = 0;
    if (started_)
        status = MidiBackend::kCannotOpenPort;
    else if (!MidiBackend::shared())
        status = MidiBackend::kNoMidiSystem;
    else if (!destination || destination->isSource() || !destination->isOnline())
        status = MidiBackend::kNoSuchEndpoint;
    if (status == 0) {
        destination_ = destination;
        startTime_ = RunLoop::main().clock().now();
        if (!sendNextChunk()) status = MidiBackend::kCannotOpenPort;
    }
    if (status != 0) {
        log("Error: Failed to send SysEx message: %d", status);
        if (!started_) destination_ = nullptr;
        return false;
    }
    started_ = true;
    keepAlive_ = Ref<QOMidiSysexSendRequest>(this);
    WeakRef<QOMidiSysexSendRequest> weak(this);
    // Repeating only so that one timer serves the whole transfer: each step sets its next firing.
    timer_ = Timer::scheduledTimer(std::numeric_limits<double>::max(), true, [weak](Timer&) {
        if (Ref<QOMidiSysexSendRequest> self = weak.lock()) self->step();
    });
    timer_->setFireTime(startTime_ + static_cast<double>(sent_) / kBytesPerSecond);
    return true;
}

std::size_t QOMidiSysexSendRequest::nextChunkEnd() const {
    const auto begin = data_.begin() + static_cast<std::ptrdiff_t>(sent_);
    std::size_t end = sent_;
    while (end < data_.size()) {
        const auto messageEnd = std::find(data_.begin() + static_cast<std::ptrdiff_t>(end), data_.end(), 0xF7);
        const auto length = static_cast<std::size_t>(messageEnd - begin) + 1;
        if (length > kChunkBytes) return end == sent_ ? sent_ + kChunkBytes : end;
        end = sent_ + length;
    }
    return end;
}

bool QOMidiSysexSendRequest::sendNextChunk() {
    MidiBackend* backend = MidiBackend::shared();
    const std::size_t end = nextChunkEnd();
    const std::span<const std::uint8_t> chunk(data_.data() + sent_, end - sent_);
    if (!backend || !backend->sendSysexFragment(destination_, chunk)) return false;
    sent_ = end;
    return true;
}

void QOMidiSysexSendRequest::step() {
    if (ended_) return;
    if (isFinished()) return end();  // the last chunk's wire time has passed
    if (!destination_->isOnline() || !sendNextChunk()) {
        log("Warning: MIDI: \"%@\" went away with %u bytes of SysEx not sent", destination_->displayName(),
            bytesRemaining());
        return end();
    }
    timer_->setFireTime(startTime_ + static_cast<double>(sent_) / kBytesPerSecond);
}

bool QOMidiSysexSendRequest::cancel() {
    if (!started_ || ended_) return false;
    end();
    return true;
}

void QOMidiSysexSendRequest::end() {
    // Held until the observers have been told.
    const Ref<QOMidiSysexSendRequest> hold = std::move(keepAlive_);
    ended_ = true;
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
    NotificationCenter::defaultCenter().post(kQOMidiSysexSendRequestFinishedNotification, this);
}

}  // namespace mixlo
