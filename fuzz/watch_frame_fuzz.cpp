// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as the stream a link peer sends: frame after frame, each
// header's length bounding what is taken, each body decoded and put through
// both programs' checks. A frame the phone accepts as a request must be one
// whose action fields it can read without surprise; a message the watch
// accepts is applied to its deck and mixer mirrors, whose values must stay
// in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ipc/LinkFrame.h"
#include "platform/runtime/Object.h"
#include "watch/Extension/MXAWMixer.h"
#include "watch/Extension/MXAWTurntable.h"
#include "watch/Messages/MessageChecks.h"
#include "watch/Messages/PhoneValues.h"

using namespace mixlo;

namespace {

bool isIntegerOrAbsent(const Value& value) {
    return value.isNil() || value.kind() == Value::Kind::Int32 || value.kind() == Value::Kind::Int64;
}

// Applies a message the watch accepted to fresh mirrors and checks what they hold.
void applyToMirrors(const Dictionary& frame) {
    static const bool mainThread = (setMainThreadToCurrent(), true);
    (void)mainThread;
    const std::string identifier = frame.get("identifier").stringValue();
    const Dictionary contents = frame.get("contents").dictionaryValue();
    std::string cause;
    Ref<watch::MXAWTurntable> deck = make<watch::MXAWTurntable>(1, nullptr, cause);
    deck->processMessageWithIdentifier(identifier, contents);
    if (deck->bpm() < 0 || deck->bpm() > 999 || deck->currentTime() < 0 || deck->currentTime() > 10'000'000 ||
        !(deck->autoLoopBeatInterval() >= 0))
        std::abort();
    if (Ref<watch::MXAWSong> song = deck->song()) {
        if (song->duration() < 0 || song->duration() > 10'000'000) std::abort();
        if (!song->artworkImageData().isNil() && !watch::PhoneValues::readArtworkSize(song->artworkImageData()))
            std::abort();
    }
    UserDefaults defaults("/nonexistent/watch-defaults.plist");
    Ref<watch::MXAWMixer> mixer = make<watch::MXAWMixer>(nullptr, defaults, cause);
    mixer->processMessageWithIdentifier(identifier, contents);
    if (!(mixer->volume() == -1.0 || (mixer->volume() >= 0 && mixer->volume() <= 1)) ||
        !(mixer->crossfaderPosition() >= 0 && mixer->crossfaderPosition() <= 1) ||
        mixer->availableTransitionTypes().size() > watch::PhoneValues::kMaxTransitions)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const std::vector<std::string> transitions{"MXTransition", "MXBackspinTransition"};
    std::size_t offset = 0;
    while (size - offset >= ipc::kFrameHeaderSize) {
        auto length = ipc::frameBodyLength(bytes + offset);
        if (!length) return 0;  // the link closes here
        if (*length > ipc::kMaxFrameBody) std::abort();
        offset += ipc::kFrameHeaderSize;
        if (size - offset < *length) return 0;  // a half frame waits
        std::string reason;
        auto frame = ipc::decodeFrameBody(bytes + offset, *length, &reason);
        offset += *length;
        if (!frame) {
            if (reason.empty()) std::abort();
            continue;
        }
        if (!frame->get("type").isString()) std::abort();
        if (watch::checkFrameFromPhone(*frame).empty() && frame->get("type").stringValue() == "message")
            applyToMirrors(*frame);
        if (!watch::checkFrameFromWatch(*frame, transitions).empty()) continue;
        if (frame->get("type").stringValue() != "request") continue;
        const Value request = frame->get("request");
        if (request.kind() != Value::Kind::Dictionary) std::abort();
        // A request without an identifier is a wake-up: only answered, never read further.
        if (!request.dictionaryValue().contains("identifier")) continue;
        const Value contents = request.dictionaryValue().get("contents");
        const Dictionary& action = contents.dictionaryValue();
        bool deck = request.dictionaryValue().get("identifier").stringValue() == "turntableAction";
        if ((deck && !isIntegerOrAbsent(action.get("turntable"))) || !isIntegerOrAbsent(action.get("action")))
            std::abort();
    }
    return 0;
}
