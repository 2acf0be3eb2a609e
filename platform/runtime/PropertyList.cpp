#include "platform/runtime/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/runtime/AtomicFile.h"

namespace mixlo::PropertyList {

namespace {

// Property-list dates count from 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDateSince1970 = 978307200.0;

// Deeper nesting than any stored format uses is refused rather than recursed into.
constexpr int kMaximumDepth = 512;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(void* p) const { std::free(p); }
};

Ref<Error> makeError(ErrorCode code, std::string message) { return Error::make(kErrorDomain, code, std::move(message)); }

Node toNode(const Value& value, Ref<Error>* error);

Node dateNode(const Date& date, Ref<Error>* error) {
    double sinceReference = date.secondsSince1970 - kReferenceDateSince1970;
    double whole = std::floor(sinceReference);
    double micro = std::round((sinceReference - whole) * 1e6);
    if (micro >= 1e6) {
        whole += 1;
        micro = 0;
    }
    // The library keeps dates as 32-bit seconds (about 1933 to 2069).
    if (!std::isfinite(whole) || whole < std::numeric_limits<std::int32_t>::min() ||
        whole > std::numeric_limits<std::int32_t>::max()) {
        setError(error, makeError(Unsupported, "A date outside the storable range cannot be stored in a property list"));
        return nullptr;
    }
    return Node(plist_new_date(static_cast<std::int32_t>(whole), static_cast<std::int32_t>(micro)));
}

Node containerNode(const Value& value, Ref<Error>* error) {
    if (value.kind() == Value::Kind::Array) {
        Node array(plist_new_array());
        for (const Value& element : value.arrayValue()) {
            Node child = toNode(element, error);
            if (!child) return nullptr;
            plist_array_append_item(array.get(), child.release());
        }
        return array;
    }
    Node dict(plist_new_dict());
    for (const auto& [key, element] : value.dictionaryValue()) {
        Node child = toNode(element, error);
        if (!child) return nullptr;
        plist_dict_set_item(dict.get(), key.c_str(), child.release());
    }
    return dict;
}

Node toNode(const Value& value, Ref<Error>* error) {
    switch (value.kind()) {
    case Value::Kind::Bool:
        return Node(plist_new_bool(value.boolValue() ? 1 : 0));
    case Value::Kind::Int32:
    case Value::Kind::Int64:
        // Integers are stored as 64-bit two's complement, so negative values survive.
        return Node(plist_new_uint(static_cast<std::uint64_t>(value.int64Value())));
    case Value::Kind::Float:
    case Value::Kind::Double:
        return Node(plist_new_real(value.doubleValue()));
    case Value::Kind::String:
        return Node(plist_new_string(value.stringValue().c_str()));
    case Value::Kind::URL:
        return Node(plist_new_string(value.urlValue().string.c_str()));
    case Value::Kind::Data: {
        const Data& bytes = value.dataValue();
        return Node(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case Value::Kind::Date:
        return dateNode(value.dateValue(), error);
    case Value::Kind::Array:
    case Value::Kind::Dictionary:
        return containerNode(value, error);
    case Value::Kind::Nil:
    case Value::Kind::Null:
    case Value::Kind::Object:
        break;
    }
    setError(error, makeError(Unsupported, "A " + value.description() + " value cannot be stored in a property list"));
    return nullptr;
}

// The library splits a date into whole seconds truncated toward zero and a
// fraction without its sign, so a date less than a second before the reference
// date cannot be told from one after it. The binary form keeps the exact value.
double secondsSinceReference(plist_t node) {
    std::int32_t sec = 0, usec = 0;
    plist_get_date_val(node, &sec, &usec);
    double fraction = usec / 1e6;
    if (sec < 0) return sec - fraction;
    if (sec > 0 || usec == 0) return sec + fraction;
    Node copy(plist_copy(node));
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(copy.get(), &bytes, &length);
    std::unique_ptr<char, MallocFree> owned(bytes);
    // "bplist00", then the date object: a marker byte and a big-endian double.
    if (!bytes || length < 17 || static_cast<std::uint8_t>(bytes[8]) != 0x33) return fraction;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | static_cast<std::uint8_t>(bytes[9 + i]);
    return std::bit_cast<double>(bits);
}

// Integers come back as Int32 when they fit, else Int64.
Value integerValue(std::uint64_t raw) {
    auto v = static_cast<std::int64_t>(raw);
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
        return Value(static_cast<std::int32_t>(v));
    return Value(v);
}

// False when the tree holds something no Value can carry.
bool fromNode(plist_t node, Value& out, int depth = 0) {
    if (depth > kMaximumDepth) return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = Value(b != 0);
        return true;
    }
    case PLIST_UINT: {
        std::uint64_t raw = 0;
        plist_get_uint_val(node, &raw);
        out = integerValue(raw);
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        out = Value(d);
        return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* text = nullptr;
        if (plist_get_node_type(node) == PLIST_STRING)
            plist_get_string_val(node, &text);
        else
            plist_get_key_val(node, &text);
        std::unique_ptr<char, MallocFree> owned(text);
        out = Value(std::string(text ? text : ""));
        return true;
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        out = Value(bytes ? Data(bytes, bytes + length) : Data());
        return true;
    }
    case PLIST_DATE: {
        out = Value(Date{kReferenceDateSince1970 + secondsSinceReference(node)});
        return true;
    }
    case PLIST_ARRAY: {
        Array array;
        std::uint32_t count = plist_array_get_size(node);
        array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            Value element;
            if (!fromNode(plist_array_get_item(node, i), element, depth + 1)) return false;
            array.push_back(std::move(element));
        }
        out = Value(std::move(array));
        return true;
    }
    case PLIST_DICT: {
        Dictionary dict;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        std::unique_ptr<void, MallocFree> ownedIter(iter);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            std::unique_ptr<char, MallocFree> ownedKey(key);
            if (!item) break;
            Value element;
            if (!fromNode(item, element, depth + 1)) return false;
            dict.set(key ? key : "", std::move(element));
        }
        out = Value(std::move(dict));
        return true;
    }
    case PLIST_UID:
    case PLIST_NONE:
        break;
    }
    return false;
}

// The library parses and frees by recursion, so a hostile file nested deeply
// enough overflows the stack. These scans measure the nesting first, without
// recursion; what they cannot make sense of is left to the library to refuse.
bool xmlNestsTooDeeply(std::string_view text) {
    int depth = 0;
    for (std::size_t pos = text.find('<'); pos != std::string_view::npos; pos = text.find('<', pos + 1)) {
        std::string_view rest = text.substr(pos);
        if (rest.starts_with("<!--") || rest.starts_with("<![CDATA[")) {
            auto end = text.find(rest[2] == '-' ? "-->" : "]]>", pos);
            if (end == std::string_view::npos) return false;
            pos = end;
        } else if (rest.starts_with("</array") || rest.starts_with("</dict")) {
            --depth;
        } else if (rest.starts_with("<array") || rest.starts_with("<dict")) {
            auto close = rest.find('>');
            if (close == std::string_view::npos) return false;
            if (rest[close - 1] != '/' && ++depth > kMaximumDepth) return true;
        }
    }
    return false;
}

bool binaryNestsTooDeeply(const std::uint8_t* bytes, std::size_t size) {
    auto readBE = [&](std::size_t at, std::size_t width, std::uint64_t& out) {
        if (width == 0 || width > 8 || at > size || size - at < width) return false;
        out = 0;
        for (std::size_t i = 0; i < width; ++i) out = out << 8 | bytes[at + i];
        return true;
    };
    if (size < 8 + 32) return false;
    const std::size_t trailer = size - 32;
    const std::size_t offsetSize = bytes[trailer + 6], refSize = bytes[trailer + 7];
    std::uint64_t count = 0, top = 0, table = 0;
    if (!readBE(trailer + 8, 8, count) || !readBE(trailer + 16, 8, top) || !readBE(trailer + 24, 8, table)) return false;
    if (count == 0 || top >= count || offsetSize == 0 || offsetSize > 8 || table > size || (size - table) / offsetSize < count)
        return false;

    // The references of a container object, or false for scalars and anything malformed.
    auto children = [&](std::uint64_t object, std::vector<std::uint64_t>& out) {
        out.clear();
        std::uint64_t offset = 0;
        if (!readBE(table + object * offsetSize, offsetSize, offset) || offset >= size) return false;
        std::uint8_t marker = bytes[offset];
        std::uint8_t kind = marker >> 4;
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD) return false;
        std::uint64_t n = marker & 0xF;
        std::size_t at = offset + 1;
        if (n == 0xF) {
            if (at >= size || (bytes[at] >> 4) != 0x1) return false;
            std::size_t width = std::size_t(1) << (bytes[at] & 0x3);
            if (!readBE(at + 1, width, n)) return false;
            at += 1 + width;
        }
        if (kind == 0xD) n *= 2;  // keys, then values
        if (refSize == 0 || n > (size - std::min(at, size)) / refSize) return false;
        out.resize(n);
        for (std::uint64_t i = 0; i < n; ++i)
            if (!readBE(at + i * refSize, refSize, out[i]) || out[i] >= count) return false;
        return true;
    };

    // Depth-first without recursion; each object's depth is worked out once.
    std::vector<std::int32_t> depthOf(count, -1);  // -1 unknown, -2 on the current path
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> refs;
        std::size_t next = 0;
        std::int32_t deepest = 0;
    };
    std::vector<Frame> path;
    std::vector<std::uint64_t> refs;
    auto enter = [&](std::uint64_t object) {
        if (!children(object, refs)) {
            depthOf[object] = 0;
            return;
        }
        depthOf[object] = -2;
        path.push_back({object, refs});
    };
    enter(top);
    while (!path.empty()) {
        if (static_cast<int>(path.size()) > kMaximumDepth) return true;
        Frame& frame = path.back();
        if (frame.next == frame.refs.size()) {
            depthOf[frame.object] = frame.deepest + 1;
            std::int32_t finished = depthOf[frame.object];
            path.pop_back();
            if (!path.empty()) path.back().deepest = std::max(path.back().deepest, finished);
            continue;
        }
        std::uint64_t child = frame.refs[frame.next++];
        if (depthOf[child] == -2) return false;  // a cycle: the library refuses those itself
        if (depthOf[child] == -1) {
            enter(child);
            continue;
        }
        frame.deepest = std::max(frame.deepest, depthOf[child]);
        if (frame.deepest + static_cast<std::int32_t>(path.size()) > kMaximumDepth) return true;
    }
    return depthOf[top] > kMaximumDepth;
}

// A parsed tree, or null when the bytes are no property list.
Node parse(const Data& data) {
    if (data.empty() || data.size() > std::numeric_limits<std::uint32_t>::max()) return nullptr;
    const char* text = reinterpret_cast<const char*>(data.data());
    if (plist_is_binary(text, static_cast<std::uint32_t>(data.size())) ? binaryNestsTooDeeply(data.data(), data.size())
                                                                      : xmlNestsTooDeeply({text, data.size()}))
        return nullptr;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data.data()), static_cast<std::uint32_t>(data.size()), &root);
    return Node(root);
}

}  // namespace

Value fromData(const Data& data, Ref<Error>* error) {
    Node root = parse(data);
    if (!root) {
        setError(error, makeError(Damaged, "The data is not a property list"));
        return {};
    }
    Value out;
    if (!fromNode(root.get(), out)) {
        setError(error, makeError(Unsupported, "The property list holds a kind of value that cannot be read, or is nested too deeply"));
        return {};
    }
    return out;
}

Data toData(const Value& value, Format format, Ref<Error>* error) {
    Node root = toNode(value, error);
    if (!root) return {};
    char* bytes = nullptr;
    std::uint32_t length = 0;
    if (format == Format::XML)
        plist_to_xml(root.get(), &bytes, &length);
    else
        plist_to_bin(root.get(), &bytes, &length);
    std::unique_ptr<char, MallocFree> owned(bytes);
    if (!bytes) {
        setError(error, makeError(WriteFailed, "The property list could not be encoded"));
        return {};
    }
    return Data(bytes, bytes + length);
}

Value readFile(const std::string& path, Ref<Error>* error) {
    Data bytes;
    Ref<Error> fileError;
    if (!readWholeFile(path, bytes, &fileError)) {
        auto e = makeError(ReadFailed, fileError->localizedDescription());
        e->setUserInfo(Dictionary{{"path", Value(path)}, {"underlyingError", Value(fileError)}});
        setError(error, e);
        return {};
    }
    Ref<Error> parseError;
    Value value = fromData(bytes, &parseError);
    if (!value.isNil()) return value;
    if (parseError->code() != Damaged) {
        setError(error, parseError);
        return {};
    }
    // Kept aside, so that the next write cannot destroy what the user may still recover.
    std::string aside = moveAsideDamagedFile(path);
    std::string message = "The property list \"" + path + "\" is damaged";
    message += aside.empty() ? " and could not be moved aside" : "; it was moved to \"" + aside + "\"";
    auto e = makeError(Damaged, message);
    e->setUserInfo(Dictionary{{"path", Value(path)}, {"damagedPath", Value(aside)}});
    setError(error, e);
    return {};
}

bool writeFile(const Value& value, const std::string& path, Format format, Ref<Error>* error) {
    Data bytes = toData(value, format, error);
    if (bytes.empty()) return false;
    Ref<Error> fileError;
    if (writeFileAtomically(path, bytes, &fileError)) return true;
    auto e = makeError(WriteFailed, fileError->localizedDescription());
    e->setUserInfo(Dictionary{{"path", Value(path)}, {"underlyingError", Value(fileError)}});
    return setError(error, e);
}

}  // namespace mixlo::PropertyList
