// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/Value.h"

#include <array>
#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/runtime/Object.h"
#include "platform/runtime/WallClock.h"

namespace mixlo {

namespace {
const std::string kEmptyString;
const Data kEmptyData;
const Array kEmptyArray;
const Dictionary kEmptyDictionary;

// Percent-decodes the path of a file URL.
std::string percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            int v = 0;
            if (std::sscanf(std::string(s.substr(i + 1, 2)).c_str(), "%2x", &v) == 1) {
                out.push_back(static_cast<char>(v));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

std::string percentEncodePath(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}
}  // namespace

Url Url::fileURL(std::string_view path) { return Url{"file://" + percentEncodePath(path)}; }

bool Url::isFileURL() const { return string.rfind("file://", 0) == 0; }

std::string Url::scheme() const {
    auto colon = string.find(':');
    return colon == std::string::npos ? std::string() : string.substr(0, colon);
}

std::string Url::path() const {
    std::string_view s = string;
    auto schemeEnd = s.find("://");
    if (schemeEnd == std::string_view::npos) {
        auto colon = s.find(':');
        return colon == std::string_view::npos ? percentDecode(s) : percentDecode(s.substr(colon + 1));
    }
    s.remove_prefix(schemeEnd + 3);
    auto slash = s.find('/');
    if (slash == std::string_view::npos) return "";
    s.remove_prefix(slash);
    auto query = s.find_first_of("?#");
    if (query != std::string_view::npos) s = s.substr(0, query);
    return percentDecode(s);
}

std::string Url::pathExtension() const {
    std::string p = path();
    auto slash = p.rfind('/');
    auto dot = p.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return p.substr(dot + 1);
}

Date Date::now() { return Date{WallClock::now()}; }

Value Value::null() {
    Value v;
    v.storage_ = NullTag{};
    return v;
}

Value Value::unsignedInteger(std::uint64_t v) {
    Value value;
    value.storage_ = v;
    return value;
}

Value::Value(Data v) : storage_(std::make_shared<const Data>(std::move(v))) {}
Value::Value(Array v) : storage_(std::make_shared<const Array>(std::move(v))) {}
Value::Value(Dictionary v) : storage_(std::make_shared<const Dictionary>(std::move(v))) {}
Value::Value(Object* v) {
    if (v) storage_ = Ref<Object>(v);
}

bool Value::isNumber() const {
    switch (kind()) {
    case Kind::Bool:
    case Kind::Int32:
    case Kind::Int64:
    case Kind::UInt64:
    case Kind::Float:
    case Kind::Double:
        return true;
    default:
        return false;
    }
}

double Value::doubleValue() const {
    switch (kind()) {
    case Kind::Bool:
        return std::get<bool>(storage_) ? 1.0 : 0.0;
    case Kind::Int32:
        return std::get<std::int32_t>(storage_);
    case Kind::Int64:
        return static_cast<double>(std::get<std::int64_t>(storage_));
    case Kind::UInt64:
        return static_cast<double>(std::get<std::uint64_t>(storage_));
    case Kind::Float:
        return std::get<float>(storage_);
    case Kind::Double:
        return std::get<double>(storage_);
    case Kind::String:
        return std::strtod(std::get<std::string>(storage_).c_str(), nullptr);
    case Kind::Date:
        return std::get<Date>(storage_).secondsSince1970;
    default:
        return 0.0;
    }
}

std::int64_t Value::int64Value() const {
    switch (kind()) {
    case Kind::Int32:
        return std::get<std::int32_t>(storage_);
    case Kind::Int64:
        return std::get<std::int64_t>(storage_);
    case Kind::UInt64:
        return static_cast<std::int64_t>(std::get<std::uint64_t>(storage_));
    case Kind::String:
        return std::strtoll(std::get<std::string>(storage_).c_str(), nullptr, 10);
    default: {
        double d = doubleValue();
        if (std::isnan(d)) return 0;
        return static_cast<std::int64_t>(d);
    }
    }
}

std::uint64_t Value::uint64Value() const {
    if (auto* u = std::get_if<std::uint64_t>(&storage_)) return *u;
    return static_cast<std::uint64_t>(int64Value());
}

std::int32_t Value::intValue() const { return static_cast<std::int32_t>(int64Value()); }
float Value::floatValue() const { return static_cast<float>(doubleValue()); }

bool Value::boolValue() const {
    switch (kind()) {
    case Kind::Bool:
        return std::get<bool>(storage_);
    case Kind::String: {
        // "YES", "true" and numbers other than zero read as true.
        const auto& s = std::get<std::string>(storage_);
        std::size_t i = s.find_first_not_of(" \t");
        if (i == std::string::npos) return false;
        char c = s[i];
        if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
        return std::strtod(s.c_str(), nullptr) != 0.0;
    }
    case Kind::Object:
        return true;
    default:
        return doubleValue() != 0.0;
    }
}

const std::string& Value::stringValue() const {
    if (auto* s = std::get_if<std::string>(&storage_)) return *s;
    if (auto* u = std::get_if<Url>(&storage_)) return u->string;
    return kEmptyString;
}

Url Value::urlValue() const {
    if (auto* u = std::get_if<Url>(&storage_)) return *u;
    if (auto* s = std::get_if<std::string>(&storage_)) return Url{*s};
    return Url{};
}

Date Value::dateValue() const {
    if (auto* d = std::get_if<Date>(&storage_)) return *d;
    return Date{};
}

const Data& Value::dataValue() const {
    if (auto* d = std::get_if<std::shared_ptr<const Data>>(&storage_)) return **d;
    return kEmptyData;
}

const Array& Value::arrayValue() const {
    if (auto* a = std::get_if<std::shared_ptr<const Array>>(&storage_)) return **a;
    return kEmptyArray;
}

const Dictionary& Value::dictionaryValue() const {
    if (auto* d = std::get_if<std::shared_ptr<const Dictionary>>(&storage_)) return **d;
    return kEmptyDictionary;
}

Object* Value::object() const {
    if (auto* r = std::get_if<Ref<Object>>(&storage_)) return r->get();
    return nullptr;
}

bool Value::operator==(const Value& other) const {
    if (isNumber() && other.isNumber()) {
        Kind a = kind(), b = other.kind();
        auto isInteger = [](Kind k) {
            return k == Kind::Int32 || k == Kind::Int64 || k == Kind::UInt64 || k == Kind::Bool;
        };
        // Integers compare by sign and magnitude, so 2^64 - 1 is not -1.
        auto isNegative = [](const Value& v) { return v.kind() != Kind::UInt64 && v.int64Value() < 0; };
        if (isInteger(a) && isInteger(b))
            return isNegative(*this) == isNegative(other) && uint64Value() == other.uint64Value();
        return doubleValue() == other.doubleValue();
    }
    if (kind() != other.kind()) return false;
    switch (kind()) {
    case Kind::Data:
        return dataValue() == other.dataValue();
    case Kind::Array:
        return arrayValue() == other.arrayValue();
    case Kind::Dictionary:
        return dictionaryValue() == other.dictionaryValue();
    case Kind::Object:
        return object() == other.object();
    default:
        return storage_ == other.storage_;
    }
}

std::string Value::description() const {
    char buf[64];
    switch (kind()) {
    case Kind::Nil:
        return "(null)";
    case Kind::Null:
        return "<null>";
    case Kind::Bool:
        return std::get<bool>(storage_) ? "1" : "0";
    case Kind::Int32:
    case Kind::Int64:
        return std::to_string(int64Value());
    case Kind::UInt64:
        return std::to_string(uint64Value());
    case Kind::Float:
        std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(std::get<float>(storage_)));
        return buf;
    case Kind::Double:
        std::snprintf(buf, sizeof buf, "%.15g", std::get<double>(storage_));
        return buf;
    case Kind::String:
        return std::get<std::string>(storage_);
    case Kind::URL:
        return std::get<Url>(storage_).string;
    case Kind::Date:
        std::snprintf(buf, sizeof buf, "%.3f", std::get<Date>(storage_).secondsSince1970);
        return buf;
    case Kind::Data: {
        std::string out = "<";
        const auto& d = dataValue();
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (i && i % 4 == 0) out.push_back(' ');
            std::snprintf(buf, sizeof buf, "%02x", d[i]);
            out += buf;
        }
        return out + ">";
    }
    case Kind::Array: {
        std::string out = "(";
        const auto& a = arrayValue();
        for (std::size_t i = 0; i < a.size(); ++i) out += (i ? ", " : "") + a[i].description();
        return out + ")";
    }
    case Kind::Dictionary: {
        std::string out = "{";
        bool first = true;
        for (const auto& [k, v] : dictionaryValue()) {
            out += (first ? "" : "; ") + k + " = " + (v.isString() ? quoted(v.stringValue()) : v.description());
            first = false;
        }
        return out + "}";
    }
    case Kind::Object:
        return object()->description();
    }
    return "";
}

namespace {

// Dictionaries up to this size are searched in order, which beats hashing for
// the handful of keys most of them hold.
constexpr std::size_t kLinearSearchLimit = 16;

std::uint64_t rotl(std::uint64_t v, int bits) { return (v << bits) | (v >> (64 - bits)); }

// SipHash-1-3 under a key drawn once per process, so that no file can be made
// whose keys all collide in the index and bring back quadratic time.
std::uint32_t keyHash(std::string_view key) {
    static const std::array<std::uint64_t, 2> secret = [] {
        std::random_device device;
        auto word = [&device] { return (std::uint64_t(device()) << 32) | device(); };
        const std::uint64_t first = word();
        return std::array<std::uint64_t, 2>{first, word()};
    }();
    std::uint64_t v0 = secret[0] ^ 0x736f6d6570736575ULL, v1 = secret[1] ^ 0x646f72616e646f6dULL;
    std::uint64_t v2 = secret[0] ^ 0x6c7967656e657261ULL, v3 = secret[1] ^ 0x7465646279746573ULL;
    auto round = [&] {
        v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
        v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
        v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
        v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
    };
    auto mix = [&](std::uint64_t word) {
        v3 ^= word;
        round();
        v0 ^= word;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    const std::size_t whole = key.size() & ~std::size_t(7);
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t word = 0;
        for (int b = 0; b < 8; ++b) word |= std::uint64_t(bytes[i + b]) << (8 * b);
        mix(word);
    }
    std::uint64_t last = std::uint64_t(key.size()) << 56;
    for (std::size_t i = whole; i < key.size(); ++i) last |= std::uint64_t(bytes[i]) << (8 * (i - whole));
    mix(last);
    v2 ^= 0xff;
    round(), round(), round();
    return static_cast<std::uint32_t>(v0 ^ v1 ^ v2 ^ v3);
}

}  // namespace

Dictionary::Dictionary(std::initializer_list<std::pair<std::string, Value>> entries) {
    for (const auto& [k, v] : entries) set(k, v);
}

// The slot holding key, or else the free slot that ends its probe run.
std::size_t Dictionary::slotFor(std::string_view key, std::uint32_t hash) const {
    const std::size_t mask = index_.size() - 1;
    std::size_t s = hash & mask;
    while (index_[s].position && (index_[s].hash != hash || entries_[index_[s].position - 1].first != key))
        s = (s + 1) & mask;
    return s;
}

void Dictionary::place(Slot slot) {
    const std::size_t mask = index_.size() - 1;
    std::size_t s = slot.hash & mask;
    while (index_[s].position) s = (s + 1) & mask;
    index_[s] = slot;
}

// Builds the index, or doubles it, keeping it at most half full. Growing
// reuses the stored hashes instead of hashing every key again.
void Dictionary::growIndex() {
    std::vector<Slot> old(std::bit_ceil(2 * entries_.size() + 1));
    old.swap(index_);
    if (old.empty()) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            place({static_cast<std::uint32_t>(i + 1), keyHash(entries_[i].first)});
    } else {
        for (const Slot& slot : old)
            if (slot.position) place(slot);
    }
}

const Value* Dictionary::find(std::string_view key) const {
    if (index_.empty()) {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const Slot& slot = index_[slotFor(key, keyHash(key))];
    return slot.position ? &entries_[slot.position - 1].second : nullptr;
}

Value Dictionary::get(std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value();
}

void Dictionary::set(std::string_view key, Value value) {
    if (value.isNil()) {
        remove(key);
        return;
    }
    if (index_.empty()) {
        for (auto& e : entries_) {
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(std::string(key), std::move(value));
        if (entries_.size() > kLinearSearchLimit) growIndex();
        return;
    }
    const std::uint32_t hash = keyHash(key);
    Slot& slot = index_[slotFor(key, hash)];
    if (slot.position) {
        entries_[slot.position - 1].second = std::move(value);
        return;
    }
    entries_.emplace_back(std::string(key), std::move(value));
    slot = {static_cast<std::uint32_t>(entries_.size()), hash};
    if (2 * entries_.size() > index_.size()) growIndex();
}

bool Dictionary::remove(std::string_view key) {
    if (index_.empty()) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    std::size_t hole = slotFor(key, keyHash(key));
    const std::uint32_t removed = index_[hole].position;
    if (!removed) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(removed - 1));

    // Close the hole so that no probe run is cut short: each later slot of the
    // run moves into it unless its home lies between the hole and itself.
    const std::size_t mask = index_.size() - 1;
    for (std::size_t s = (hole + 1) & mask; index_[s].position; s = (s + 1) & mask) {
        const std::size_t fromHome = (s - (index_[s].hash & mask)) & mask;
        if (fromHome >= ((s - hole) & mask)) {
            index_[hole] = index_[s];
            hole = s;
        }
    }
    index_[hole] = Slot{};
    // The entries after the removed one each moved down a place.
    if (removed <= entries_.size()) {
        for (Slot& slot : index_)
            if (slot.position > removed) --slot.position;
    }
    return true;
}

bool Dictionary::operator==(const Dictionary& other) const {
    if (size() != other.size()) return false;
    for (const auto& [k, v] : entries_) {
        const Value* o = other.find(k);
        if (!o || !(*o == v)) return false;
    }
    return true;
}

}  // namespace mixlo
