// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/HistorySetsFolder.h"

#include <fcntl.h>
#include <stdio.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Tracks/History/StoredPropertyList.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"

namespace fs = std::filesystem;

namespace mixlo {

namespace {

// Medium date and short time in ICU's default locale and time zone.
std::string formattedDate(Date date) {
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* formatter = udat_open(UDAT_SHORT, UDAT_MEDIUM, nullptr, nullptr, -1, nullptr, -1, &status);
    if (U_FAILURE(status) || !formatter) return {};
    UChar buffer[128];
    int32_t length = udat_format(formatter, date.secondsSince1970 * 1000.0, buffer, 128, nullptr, &status);
    udat_close(formatter);
    if (U_FAILURE(status) || length <= 0) return {};
    char utf8[512];
    int32_t utf8Length = 0;
    u_strToUTF8(utf8, sizeof utf8, &utf8Length, buffer, length, &status);
    if (U_FAILURE(status)) return {};
    return std::string(utf8, static_cast<std::size_t>(utf8Length));
}

}  // namespace

std::string HistorySetsFolder::folderPath() { return AppFolders::documents() + "/.quendra/Sets"; }

std::string HistorySetsFolder::indexPath() { return folderPath() + "/Index.plist"; }

bool HistorySetsFolder::isPlainName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    std::optional<std::string> safe = QOAppUtilities::fileNameFromString(name);
    return safe && *safe == name;
}

std::optional<std::string> HistorySetsFolder::pathForName(std::string_view name) {
    if (!isPlainName(name)) return std::nullopt;
    return folderPath() + "/" + std::string(name) + ".plist";
}

std::string HistorySetsFolder::safeName(std::string_view name) {
    return QOAppUtilities::fileNameFromString(name).value_or(std::string());
}

std::string HistorySetsFolder::defaultName(Date startDate) {
    return safeName(format(localizedString("DJ Set - %@"), formattedDate(startDate)));
}

std::vector<std::string> HistorySetsFolder::readIndex() {
    std::vector<std::string> names;
    Value index = readStoredPropertyList(indexPath());
    if (index.kind() != Value::Kind::Array) return names;
    for (const Value& entry : index.arrayValue()) {
        if (!entry.isString() || !isPlainName(entry.stringValue())) {
            log("Ignoring missing history session '%@'", entry);
            continue;
        }
        names.push_back(entry.stringValue());
    }
    return names;
}

bool HistorySetsFolder::writeIndex(const std::vector<std::string>& names, Ref<Error>* error) {
    Array array;
    array.reserve(names.size());
    for (const std::string& name : names) array.emplace_back(name);
    return PropertyList::writeFile(Value(std::move(array)), indexPath(), PropertyList::Format::XML, error);
}

std::vector<std::string> HistorySetsFolder::reconciledIndex(const std::vector<std::string>& listed,
                                                            std::string_view excluded) {
    struct SetFile {
        std::string name;
        fs::file_time_type modified;
    };
    std::vector<SetFile> onDisk;
    std::error_code ec;
    for (fs::directory_iterator it(folderPath(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code statError;
        if (path.extension() != ".plist" || !it->is_regular_file(statError)) continue;
        const std::string name = path.stem().string();
        if (name == "Index" || !isPlainName(name) || name == excluded) continue;
        fs::file_time_type modified = it->last_write_time(statError);
        onDisk.push_back({name, statError ? fs::file_time_type::min() : modified});
    }
    auto findOnDisk = [&](const std::string& name) {
        return std::find_if(onDisk.begin(), onDisk.end(), [&](const SetFile& f) { return f.name == name; });
    };
    std::vector<SetFile> merged;
    for (const std::string& name : listed) {
        auto file = findOnDisk(name);
        if (file == onDisk.end()) continue;  // missing, or the running set
        merged.push_back(*file);
        onDisk.erase(file);
    }
    std::sort(onDisk.begin(), onDisk.end(), [](const SetFile& a, const SetFile& b) { return a.modified > b.modified; });
    for (const SetFile& unlisted : onDisk) {
        auto before = std::find_if(merged.begin(), merged.end(),
                                   [&](const SetFile& f) { return f.modified < unlisted.modified; });
        merged.insert(before, unlisted);
    }
    std::vector<std::string> names;
    names.reserve(merged.size());
    for (SetFile& f : merged) names.push_back(std::move(f.name));
    return names;
}

bool HistorySetsFolder::setExists(std::string_view name) {
    std::optional<std::string> path = pathForName(name);
    std::error_code ec;
    return path && fs::exists(*path, ec);
}

bool HistorySetsFolder::moveSet(std::string_view fromName, std::string_view toName) {
    std::optional<std::string> from = pathForName(fromName);
    std::optional<std::string> to = pathForName(toName);
    if (!from || !to) {
        log("Error: %@", format("cannot move the set '%@' to '%@'", std::string(fromName), std::string(toName)));
        return false;
    }
    if (renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) != 0) {
        log("Error: %@", format("cannot move '%@' to '%@': %@", *from, *to, std::string(std::strerror(errno))));
        return false;
    }
    return true;
}

void HistorySetsFolder::createFolder() {
    std::error_code ec;
    fs::create_directories(folderPath(), ec);
    if (ec) log("Error: %@", ec.message());
}

}  // namespace mixlo
