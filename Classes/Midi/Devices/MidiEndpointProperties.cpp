// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/MidiEndpointProperties.h"

#include "platform/runtime/UserDefaults.h"

namespace mixlo::MidiEndpointProperties {

namespace {
// Before ports were told apart by their client, values were stored under the
// bare display name. Such a value is still read when the endpoint has none of
// its own, and goes when the endpoint's value is removed, so it cannot come
// back from under a cleared setting.
std::optional<std::string> sharedKey(const MidiEndpoint& endpoint, std::string_view key) {
    if (endpoint.displayName().empty() || endpoint.clientName().empty()) return std::nullopt;
    return endpoint.displayName() + "." + std::string(key);
}

Value stored(const MidiEndpoint& endpoint, std::string_view key) {
    const auto defaultsKey = userDefaultsKey(endpoint, key);
    if (!defaultsKey) return Value();
    Value value = UserDefaults::standard().objectForKey(*defaultsKey);
    if (value.kind() != Value::Kind::Nil) return value;
    const auto oldKey = sharedKey(endpoint, key);
    return oldKey ? UserDefaults::standard().objectForKey(*oldKey) : Value();
}

void store(const MidiEndpoint& endpoint, std::string_view key, const Value& value) {
    if (const auto defaultsKey = userDefaultsKey(endpoint, key))
        UserDefaults::standard().setObject(value, *defaultsKey);
}
}  // namespace

std::optional<std::string> userDefaultsKey(const MidiEndpoint& endpoint, std::string_view key) {
    if (endpoint.displayName().empty()) return std::nullopt;
    // On JACK every client may name its port "out": the client keeps them apart.
    const std::string name = endpoint.clientName().empty() ? endpoint.displayName()
                                                           : endpoint.clientName() + ":" + endpoint.displayName();
    return name + "." + std::string(key);
}

std::optional<std::string> stringProperty(const MidiEndpoint& endpoint, std::string_view key) {
    const Value value = stored(endpoint, key);
    if (value.kind() != Value::Kind::String) return std::nullopt;
    return value.stringValue();
}

std::optional<Dictionary> dictionaryProperty(const MidiEndpoint& endpoint, std::string_view key) {
    const Value value = stored(endpoint, key);
    if (value.kind() != Value::Kind::Dictionary) return std::nullopt;
    return value.dictionaryValue();
}

std::int64_t integerProperty(const MidiEndpoint& endpoint, std::string_view key) {
    const Value value = stored(endpoint, key);
    const Value::Kind kind = value.kind();
    return kind == Value::Kind::Int32 || kind == Value::Kind::Int64 ? value.int64Value() : 0;
}

void setStringProperty(const MidiEndpoint& endpoint, std::string_view key, const std::string& value) {
    store(endpoint, key, Value(value));
}

void setDictionaryProperty(const MidiEndpoint& endpoint, std::string_view key, const Dictionary& value) {
    store(endpoint, key, Value(value));
}

void setIntegerProperty(const MidiEndpoint& endpoint, std::string_view key, std::int64_t value) {
    store(endpoint, key, Value(value));
}

void removeProperty(const MidiEndpoint& endpoint, std::string_view key) {
    if (const auto defaultsKey = userDefaultsKey(endpoint, key)) UserDefaults::standard().removeObject(*defaultsKey);
    if (const auto oldKey = sharedKey(endpoint, key)) UserDefaults::standard().removeObject(*oldKey);
}

}  // namespace mixlo::MidiEndpointProperties
