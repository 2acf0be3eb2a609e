// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Messages/MessageChecks.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Log.h"
#include "watch/Messages/MXAWMessages.h"

namespace mixlo::watch {

namespace {

bool isInteger(const Value& value) { return value.kind() == Value::Kind::Int32 || value.kind() == Value::Kind::Int64; }

bool isReal(const Value& value) {
    return isInteger(value) || value.kind() == Value::Kind::Float || value.kind() == Value::Kind::Double;
}

bool isDictionary(const Value& value) { return value.kind() == Value::Kind::Dictionary; }

// An integer entry, when present, within [low, high].
std::string checkInteger(const Dictionary& dictionary, const char* key, std::int64_t low, std::int64_t high) {
    const Value* value = dictionary.find(key);
    if (!value) return {};
    if (!isInteger(*value)) return format("\"%s\" is not an integer", key);
    if (value->int64Value() < low || value->int64Value() > high)
        return format("\"%s\" %lld lies outside %lld to %lld", key, static_cast<long long>(value->int64Value()),
                      static_cast<long long>(low), static_cast<long long>(high));
    return {};
}

std::string checkUnitNumber(const Dictionary& params, const char* key) {
    const Value* value = params.find(key);
    if (!value) return {};
    if (!isReal(*value)) return format("\"%s\" is not a number", key);
    double number = value->doubleValue();
    if (!std::isfinite(number) || number < 0.0 || number > 1.0) return format("\"%s\" lies outside 0 to 1", key);
    return {};
}

bool isItemID(const std::string& text) {
    return !text.empty() && text.size() <= 16 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    });
}

std::string checkParams(const Dictionary& contents, const std::vector<std::string>& availableTransitions) {
    const Value* value = contents.find("params");
    if (!value) return {};
    if (!isDictionary(*value)) return "\"params\" is not a dictionary";
    const Dictionary& params = value->dictionaryValue();
    for (const char* key : {MXAWMixerVolumeKey, MXAWMixerCrossfaderPositionKey})
        if (auto reason = checkUnitNumber(params, key); !reason.empty()) return reason;
    if (const Value* type = params.find(MXAWMixerTransitionTypeKey)) {
        if (!type->isString() || std::find(availableTransitions.begin(), availableTransitions.end(),
                                           type->stringValue()) == availableTransitions.end())
            return "\"transitionType\" names no available transition";
    }
    if (const Value* item = params.find(MXAWLibraryItemIDKey)) {
        if (!item->isString() || !isItemID(item->stringValue()))
            return "\"itemID\" is not 1 to 16 upper-case hexadecimal digits";
    }
    return {};
}

const std::vector<std::string>& phoneIdentifiers() {
    static const std::vector<std::string> identifiers{
        format("%s1", MXAWTurntableStatusMessageIdentifier),   format("%s2", MXAWTurntableStatusMessageIdentifier),
        format("%s0", MXAWTurntableSongInfoMessageIdentifier), format("%s1", MXAWTurntableSongInfoMessageIdentifier),
        format("%s2", MXAWTurntableSongInfoMessageIdentifier), MXAWMixerStatusMessageIdentifier};
    return identifiers;
}

}  // namespace

std::string checkWatchRequest(const Dictionary& request, const std::vector<std::string>& availableTransitions) {
    const Value* identifier = request.find(MXAWMessageIdentifierKey);
    if (!identifier) return {};  // a wake-up: only answered
    const std::string& name = identifier->stringValue();
    bool deck = name == MXAWTurntableActionMessageIdentifier;
    if (!identifier->isString() || (!deck && name != MXAWMixerActionMessageIdentifier))
        return "an unknown request identifier";
    const Value* contents = request.find(MXAWMessageContentsKey);
    if (!contents || !isDictionary(*contents)) return "\"contents\" is not a dictionary";
    const Dictionary& action = contents->dictionaryValue();
    std::string reason = deck ? checkInteger(action, "turntable", 0, 2) : std::string();
    std::int64_t lastCode = deck ? std::int64_t{MXAWTurntableActionSongInfoRequest}
                                 : std::int64_t{MXAWMixerActionStatusRequest};
    if (reason.empty()) reason = checkInteger(action, "action", 0, lastCode);
    if (reason.empty()) reason = checkParams(action, availableTransitions);
    return reason;
}

std::string checkFrameFromWatch(const Dictionary& frame, const std::vector<std::string>& availableTransitions) {
    const std::string type = frame.get("type").stringValue();
    if (type == "request") {
        const Value* request = frame.find("request");
        if (!request || !isDictionary(*request)) return "\"request\" is not a dictionary";
        if (const Value* replyID = frame.find("replyID"); replyID && !isInteger(*replyID))
            return "\"replyID\" is not an integer";
        return checkWatchRequest(request->dictionaryValue(), availableTransitions);
    }
    if (type == "message") {
        if (frame.get("identifier").stringValue() != MXAWLibraryActionMessageIdentifier ||
            !frame.get("identifier").isString())
            return "a message a watch does not send";
        const Value* contents = frame.find("contents");
        if (!contents || !isDictionary(*contents)) return "\"contents\" is not a dictionary";
        const Dictionary& action = contents->dictionaryValue();
        if (!action.contains("action")) return "a library action without \"action\"";
        std::string reason = checkInteger(action, "action", MXAWLibraryActionBack, MXAWLibraryActionNextTab);
        if (reason.empty() && action.contains("params") && !isDictionary(action.get("params")))
            reason = "\"params\" is not a dictionary";
        return reason;
    }
    return format("a frame of type \"%s\" from a watch", type);
}

std::string checkFrameFromPhone(const Dictionary& frame) {
    const std::string type = frame.get("type").stringValue();
    if (type == "reply") {
        if (!isInteger(frame.get("replyID"))) return "\"replyID\" is not an integer";
        if (!isDictionary(frame.get("contents"))) return "\"contents\" is not a dictionary";
        return {};
    }
    if (type == "message") {
        const Value identifier = frame.get("identifier");
        const auto& known = phoneIdentifiers();
        if (!identifier.isString() || std::find(known.begin(), known.end(), identifier.stringValue()) == known.end())
            return "an unknown message identifier";
        if (!isDictionary(frame.get("contents"))) return "\"contents\" is not a dictionary";
        return {};
    }
    return format("a frame of type \"%s\" from a phone", type);
}

}  // namespace mixlo::watch
