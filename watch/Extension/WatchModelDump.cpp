// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Extension/WatchModelDump.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "watch/Messages/PhoneValues.h"

namespace mixlo::watch {

using nlohmann::json;

namespace {

// Commands nest a few levels at most; deeper input is refused before it is built.
constexpr int kMaxCommandDepth = 8;
constexpr std::size_t kMaxCommandBytes = 64 * 1024;
constexpr const char* kTurntableKeys[] = {
    "song",    "playing", "currentTime", "currentDisplayTime", "autoLoopBeatInterval",
    "looping", "fxName",  "fxEnabled",   "fxLowPassEnabled",   "fxHighPassEnabled",
    "bpm",     "key"};

json songJson(const Value& value) {
    if (Ref<MusicCollection> playlist = value.objectAs<MusicCollection>())
        return {{"name", playlist->name()}, {"songs", playlist->count()}};
    Ref<MXAWSong> song = value.objectAs<MXAWSong>();
    if (!song) return nullptr;
    json artwork = nullptr;
    if (auto size = PhoneValues::readArtworkSize(song->artworkImageData()))
        artwork = {{"width", size->width}, {"height", size->height}};
    auto text = [](const Value& v) { return v.isNil() ? json(nullptr) : json(v.stringValue()); };
    return {{"identifier", text(song->identifier())},
            {"name", text(song->name())},
            {"artist", text(song->artist())},
            {"duration", song->duration()},
            {"artwork", artwork}};
}

json valueJson(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Bool:
        return value.boolValue();
    case Value::Kind::Int32:
    case Value::Kind::Int64:
        return value.int64Value();
    case Value::Kind::Float:
    case Value::Kind::Double:
        return value.doubleValue();
    case Value::Kind::String:
        return value.stringValue();
    case Value::Kind::Array: {
        json array = json::array();
        for (const Value& item : value.arrayValue()) array.push_back(valueJson(item));
        return array;
    }
    case Value::Kind::Object:
        return songJson(value);
    default:
        return nullptr;
    }
}

// JSON to the property-list values a request carries; false for anything else.
bool toValue(const json& in, Value& out, int depth) {
    if (depth > kMaxCommandDepth) return false;
    if (in.is_boolean()) {
        out = Value(in.get<bool>());
    } else if (in.is_number_integer()) {
        out = Value(in.get<std::int64_t>());
    } else if (in.is_number()) {
        out = Value(in.get<double>());
    } else if (in.is_string()) {
        out = Value(in.get<std::string>());
    } else if (in.is_array()) {
        Array array;
        for (const json& item : in) {
            Value v;
            if (!toValue(item, v, depth + 1)) return false;
            array.push_back(std::move(v));
        }
        out = Value(std::move(array));
    } else if (in.is_object()) {
        Dictionary dictionary;
        for (const auto& [key, item] : in.items()) {
            Value v;
            if (!toValue(item, v, depth + 1)) return false;
            dictionary.set(key, std::move(v));
        }
        out = Value(std::move(dictionary));
    } else {
        return false;
    }
    return true;
}

}  // namespace

WatchModelDump::WatchModelDump(MXAWModel& model, std::FILE* out) : model_(model), out_(out) {
    for (const char* key : kTurntableKeys) {
        observe(*model.turntable1(), "turntable1", key, key);
        observe(*model.turntable2(), "turntable2", key, key);
    }
    for (const char* key : {"volume", "crossfaderPosition", "syncActive", "automixActive", "transitionDuration",
                            "transitionType", "transitionMode"})
        observe(*model.mixer(), "mixer", key, key);
    observe(*model.mixer(), "mixer", "availableTransitionTypes", "availableTransitions");
    // Read when a screen first asks for them, never for the dump's sake.
    observe(*model.library(), "library", "playlists", "playlists", false);
}

WatchModelDump::~WatchModelDump() {
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
}

void WatchModelDump::observe(Object& object, const char* name, const char* key, const char* shownKey, bool initial) {
    const unsigned options = initial ? ObservingNew | ObservingInitial : ObservingNew;
    observations_.push_back(object.observe(key, options, [=, this](const Change& change) {
        const std::string& cause = model_.changeCause();
        json line = {{"t", RunLoop::main().clock().now()},
                     {"object", name},
                     {"key", shownKey},
                     {"value", valueJson(change.newValue)},
                     {"via", cause.empty() ? std::string("start") : cause}};
        write(line.dump(-1, ' ', false, json::error_handler_t::replace));
    }));
}

void WatchModelDump::linkChanged(bool connected) {
    json line = {{"link", connected ? "connected" : "disconnected"}};
    if (connected && model_.messageChannel()) line["peerPid"] = model_.messageChannel()->peerPid();
    write(line.dump());
}

void WatchModelDump::screenChanged(const std::string& screen, const std::string& key, const Value& value) {
    json line = {{"t", RunLoop::main().clock().now()}, {"screen", screen}, {"key", key}, {"value", valueJson(value)}};
    write(line.dump(-1, ' ', false, json::error_handler_t::replace));
}

void WatchModelDump::command(const std::string& text) {
    json parsed = text.size() <= kMaxCommandBytes ? json::parse(text, nullptr, false) : json(json::value_t::discarded);
    Value value;
    if (parsed.is_discarded() || !parsed.is_object() || !toValue(parsed, value, 0)) {
        log("Warning: watch: refused a command that is no JSON object of values");
        return;
    }
    const Dictionary command = value.dictionaryValue();
    std::optional<Dictionary> params;
    if (Value p = command.get("params"); p.kind() == Value::Kind::Dictionary) params = p.dictionaryValue();
    MXAWMessageChannel::Reply reply;
    if (command.get("reply").boolValue()) {
        const std::int64_t id = ++replies_;
        reply = [this, id](const Dictionary&) { write(json{{"reply", id}}.dump()); };
    }
    if (Value number = command.get("turntable"); number.kind() == Value::Kind::Int64) {
        Ref<MXAWTurntable> turntable = model_.turntable(number.int64Value());
        if (!turntable) {
            log("Warning: watch: no deck %lld", static_cast<long long>(number.int64Value()));
            return;
        }
        turntable->sendActionMessage(command.get("action").int64Value(), params, std::move(reply));
    } else if (Value action = command.get("mixer"); action.kind() == Value::Kind::Int64) {
        model_.mixer()->sendActionMessage(action.int64Value(), params, std::move(reply));
    } else if (!screenCommands_ || !screenCommands_(command)) {
        log("Warning: watch: unknown command %@", text);
    }
}

void WatchModelDump::write(const std::string& line) {
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

}  // namespace mixlo::watch
