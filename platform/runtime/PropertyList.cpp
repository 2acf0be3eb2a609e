// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/PropertyList.h"

#include <plist/plist.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/PropertyListReading.h"
#include "platform/runtime/Utf8.h"

namespace mixlo::PropertyList {

namespace {

using Reading::kReferenceDateSince1970;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(void* p) const { std::free(p); }
};

Ref<Error> makeError(ErrorCode code, std::string message) {
    return Error::make(kErrorDomain, code, std::move(message));
}

Node toNode(const Value& value, Ref<Error>* error);

// The library keeps strings NUL-terminated, so it would cut such text short;
// and text that is not UTF-8 would come back cut or unreadable.
bool isStorableText(const std::string& text, const char* what, Ref<Error>* error) {
    if (text.find('\0') != std::string::npos) {
        setError(error, makeError(Unsupported, std::string("A ") + what +
                                                   " holding a NUL character cannot be stored in a property list"));
        return false;
    }
    if (!isValidUtf8(text)) {
        setError(error, makeError(Unsupported, std::string("A ") + what +
                                                   " that is not valid UTF-8 cannot be stored in a property list"));
        return false;
    }
    return true;
}

Node stringNode(const std::string& text, Ref<Error>* error) {
    if (!isStorableText(text, "string", error)) return nullptr;
    return Node(plist_new_string(text.c_str()));
}

// The library writes an integer in the unsigned form (16 bytes in the binary
// form) only when it read one that way, so a value above the signed range is
// made by reading its XML form.
Node unsignedNode(std::uint64_t value) {
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return Node(plist_new_uint(value));
    const std::string xml = "<plist version=\"1.0\"><integer>" + std::to_string(value) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.c_str(), static_cast<std::uint32_t>(xml.size()), &node);
    return Node(node);
}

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
        setError(error,
                 makeError(Unsupported, "A date outside the storable range cannot be stored in a property list"));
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
        if (!isStorableText(key, "key", error)) return nullptr;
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
    case Value::Kind::UInt64: {
        Node node = unsignedNode(value.uint64Value());
        if (!node) setError(error, makeError(WriteFailed, "An unsigned integer could not be encoded"));
        return node;
    }
    case Value::Kind::Float:
    case Value::Kind::Double:
        return Node(plist_new_real(value.doubleValue()));
    case Value::Kind::String:
        return stringNode(value.stringValue(), error);
    case Value::Kind::URL:
        return stringNode(value.urlValue().string, error);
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

}  // namespace

Value fromData(const Data& data, Ref<Error>* error) {
    static constexpr std::string_view kBinaryMagic = "bplist00";
    if (data.empty()) {
        setError(error, makeError(Damaged, "The data is not a property list: it is empty"));
        return {};
    }
    if (data.size() >= kBinaryMagic.size() && std::equal(kBinaryMagic.begin(), kBinaryMagic.end(), data.begin()))
        return Reading::readBinary(data, error);
    return Reading::readXML({reinterpret_cast<const char*>(data.data()), data.size()}, error);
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

namespace {

// The errno that tells why what is at `path` cannot be read as a file, or 0
// when it is a regular file (through links) or nothing is there. Opening a
// FIFO or a device could block or act on it, so only its status is looked at.
int notARegularFile(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;  // the read reports it
    if (::stat(path.c_str(), &info) != 0) return errno == ELOOP ? ELOOP : 0;
    if (S_ISREG(info.st_mode)) return 0;
    return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
}

Value movedAside(const std::string& path, ErrorCode code, const std::string& reason, Ref<Error> underlying,
                 Ref<Error>* error) {
    std::string aside = moveAsideDamagedFile(path);
    std::string message = "The property list \"" + path + "\" cannot be read (" + reason + ")";
    message += aside.empty() ? " and could not be moved aside" : "; it was moved to \"" + aside + "\"";
    auto e = makeError(code, message);
    Dictionary info{{"path", Value(path)}, {"damagedPath", Value(aside)}};
    if (underlying) info.set("underlyingError", Value(underlying));
    e->setUserInfo(std::move(info));
    setError(error, e);
    return {};
}

}  // namespace

Value readFile(const std::string& path, Ref<Error>* error) {
    if (int err = notARegularFile(path)) {
        auto fileError = Error::make(kFileErrorDomain, err, "Not a regular file \"" + path + "\"", err);
        return movedAside(path, ReadFailed, "it is no regular file", fileError, error);
    }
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
    // Damaged or not, a file that cannot be read is kept aside, so that the next
    // write cannot destroy what the user may still recover.
    return movedAside(path, static_cast<ErrorCode>(parseError->code()), parseError->localizedDescription(), nullptr,
                      error);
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
