// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/PViTunesGenre.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PViTunesGenre, Object) {}

namespace {

constexpr off_t kMaxListBytes = 1024 * 1024;

bool isDigits(const std::string& text) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A shipped list is read without moving it aside when damaged: it is not the user's.
Value readList(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    Data bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxListBytes) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) bytes.clear();
    }
    ::close(fd);
    if (bytes.empty()) return {};
    return PropertyList::fromData(bytes);
}

}  // namespace

Ref<PViTunesGenre> PViTunesGenre::fromDictionary(const Value& element) {
    if (element.kind() != Value::Kind::Dictionary) return nullptr;
    const Value* name = element.dictionaryValue().find("name");
    const Value* identifier = element.dictionaryValue().find("identifier");
    const std::string id = identifier && identifier->isString() ? identifier->stringValue() : std::string();
    if (!isDigits(id)) {
        log("Warning: the store genre %s is skipped: its identifier must be digits",
            name && name->isString() ? name->stringValue() : std::string("without a name"));
        return nullptr;
    }
    return make<PViTunesGenre>(name && name->isString() ? name->stringValue() : std::string(), id);
}

std::vector<Ref<PViTunesGenre>> PViTunesGenre::genresInFile(const std::string& path) {
    std::vector<Ref<PViTunesGenre>> genres;
    const Value list = readList(path);
    if (list.kind() != Value::Kind::Array) return genres;
    for (const Value& element : list.arrayValue())
        if (auto genre = fromDictionary(element)) genres.push_back(std::move(genre));
    return genres;
}

std::vector<Ref<PViTunesGenre>> PViTunesGenre::musicVideoGenres() {
    return genresInFile(resourcesFolder() + "/Images/MediaLibrary.bundle/iTunesVideoGenres.plist");
}

std::vector<std::string> shippedStoreCountryCodes() {
    std::vector<std::string> codes;
    const Value list = readList(resourcesFolder() + "/iTunesStores.plist");
    if (list.kind() != Value::Kind::Array) return codes;
    for (const Value& code : list.arrayValue())
        if (code.isString()) codes.push_back(code.stringValue());
    return codes;
}

}  // namespace mixlo
