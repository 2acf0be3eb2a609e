// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/FileBookmark.h"

#include <sys/stat.h>

#include "platform/media/MediaIndex.h"
#include "platform/media/MediaText.h"
#include "platform/runtime/PropertyList.h"

namespace mixlo {

namespace {

// Bookmarks are small; anything larger is not one of ours.
constexpr std::size_t kMaxBookmarkBytes = 64 * 1024;

struct Recorded {
    std::string path;
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0;
};

Ref<Error> damaged(const std::string& why) {
    return Error::make(kFileBookmarkErrorDomain, FileBookmarkDamaged, "Damaged file bookmark: " + why);
}

std::optional<Recorded> read(const Data& bookmark, Ref<Error>* error) {
    if (bookmark.size() > kMaxBookmarkBytes) {
        setError(error, damaged("too large"));
        return std::nullopt;
    }
    Ref<Error> readError;
    Value value = PropertyList::fromData(bookmark, &readError);
    if (value.kind() != Value::Kind::Dictionary) {
        setError(error, damaged(readError ? readError->localizedDescription() : "not a dictionary"));
        return std::nullopt;
    }
    const Dictionary& d = value.dictionaryValue();
    auto field = [&d](const char* key) { return d.find(key); };
    const Value* version = field("MixloBookmark");
    const Value* path = field("path");
    const Value* device = field("device");
    const Value* inode = field("inode");
    const Value* size = field("fileSize");
    if (!version || !version->isNumber() || version->int64Value() != 1) {
        setError(error, damaged("unknown version"));
        return std::nullopt;
    }
    if (!path || path->kind() != Value::Kind::Data || path->dataValue().empty() || path->dataValue().front() != '/' ||
        !device || !device->isNumber() || !inode || !inode->isNumber() || !size || !size->isNumber()) {
        setError(error, damaged("missing or wrong fields"));
        return std::nullopt;
    }
    const Data& bytes = path->dataValue();
    Recorded r{std::string(bytes.begin(), bytes.end()), static_cast<std::uint64_t>(device->int64Value()),
               static_cast<std::uint64_t>(inode->int64Value()), size->int64Value()};
    if (r.path.find('\0') != std::string::npos) {
        setError(error, damaged("NUL in the path"));
        return std::nullopt;
    }
    return r;
}

}  // namespace

std::optional<Data> FileBookmark::create(const std::string& path, Ref<Error>* error) {
    struct stat info {};
    if (path.empty() || path.front() != '/' || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        setError(error, Error::make(kFileBookmarkErrorDomain, FileBookmarkNotAFile,
                                    "No file to bookmark at " + escapeForLog(path)));
        return std::nullopt;
    }
    Dictionary d{
        {"MixloBookmark", Value(1)},
        {"path", Value(Data(path.begin(), path.end()))},
        {"device", Value(static_cast<std::int64_t>(info.st_dev))},
        {"inode", Value(static_cast<std::int64_t>(info.st_ino))},
        {"fileSize", Value(static_cast<std::int64_t>(info.st_size))},
    };
    Data data = PropertyList::toData(Value(std::move(d)), PropertyList::Format::Binary, error);
    if (data.empty()) return std::nullopt;
    return data;
}

std::optional<std::string> FileBookmark::recordedPath(const Data& bookmark, Ref<Error>* error) {
    auto recorded = read(bookmark, error);
    if (!recorded) return std::nullopt;
    return recorded->path;
}

std::optional<std::string> FileBookmark::resolve(const Data& bookmark, MediaIndex* index, bool* moved,
                                                 Ref<Error>* error) {
    if (moved) *moved = false;
    auto recorded = read(bookmark, error);
    if (!recorded) return std::nullopt;
    struct stat info {};
    if (::stat(recorded->path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return recorded->path;
    if (index) {
        if (auto item = index->itemWithFile(recorded->device, recorded->inode)) {
            if (::stat(item->path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                static_cast<std::uint64_t>(info.st_ino) == recorded->inode) {
                if (moved) *moved = true;
                return item->path;
            }
        }
    }
    setError(error, Error::make(kFileBookmarkErrorDomain, FileBookmarkNotFound,
                                "File not found: " + escapeForLog(recorded->path)));
    return std::nullopt;
}

}  // namespace mixlo
