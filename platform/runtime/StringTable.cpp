// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/StringTable.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/SharedInstance.h"

#ifndef MIXLO_RESOURCES_DIR
#error "MIXLO_RESOURCES_DIR must name the built-in resources folder"
#endif

namespace mixlo {

namespace {

using Table = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

// Reads `"key" = "value";` entries with /* */ and // comments between them.
class StringsParser {
public:
    StringsParser(std::string_view text, std::string_view file) : text_(text), file_(file) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a UTF-8 byte-order mark
    }

    Table parse() {
        Table table;
        for (;;) {
            skipSpaceAndComments();
            if (pos_ >= text_.size()) break;
            std::string key, value;
            const std::size_t entryStart = pos_;
            if (readQuoted(key) && expect('=') && readQuotedAfterSpace(value) && expect(';')) {
                // The later entry holds, as it always has; a second one is an editing slip
                // that can silently change a text, so it is reported.
                if (table.contains(key)) {
                    log("Warning: key \"%@\" is given again in string table \"%@\" at line %d", key, std::string(file_),
                        lineAt(entryStart));
                }
                table[std::move(key)] = std::move(value);
            } else {
                log("Warning: unreadable entry in string table \"%@\" at line %d", std::string(file_), lineAt(pos_));
                skipPastLine();
            }
        }
        return table;
    }

private:
    void skipSpaceAndComments() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos_;
            } else if (text_.compare(pos_, 2, "//") == 0) {
                auto end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.compare(pos_, 2, "/*") == 0) {
                auto end = text_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else {
                break;
            }
        }
    }

    bool expect(char c) {
        skipSpaceAndComments();
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    bool readQuotedAfterSpace(std::string& out) {
        skipSpaceAndComments();
        return readQuoted(out);
    }

    bool readQuoted(std::string& out) {
        if (pos_ >= text_.size() || text_[pos_] != '"') return false;
        for (++pos_; pos_ < text_.size(); ++pos_) {
            char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\' && pos_ + 1 < text_.size()) {
                char next = text_[++pos_];
                out += next == 'n' ? '\n' : next;  // \" and \\ stand for themselves
            } else {
                out += c;
            }
        }
        return false;  // unterminated
    }

    void skipPastLine() {
        auto end = text_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    }

    int lineAt(std::size_t pos) const {
        int line = 1;
        for (std::size_t i = 0; i < pos && i < text_.size(); ++i)
            if (text_[i] == '\n') ++line;
        return line;
    }

    std::string_view text_;
    std::string_view file_;
    std::size_t pos_ = 0;
};

std::shared_ptr<const Table> loadTable(const std::string& path) {
    Data bytes;
    if (!readWholeFile(path, bytes)) return std::make_shared<Table>();  // no table: every key stands for itself
    std::string text(bytes.begin(), bytes.end());
    return std::make_shared<Table>(StringsParser(text, path).parse());
}

// Tables by file path, so a changed resources folder reads afresh.
struct TableCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const Table>, std::less<>> tables;
};

std::shared_ptr<const Table> tableAt(const std::string& path) {
    TableCache& cache = SharedInstance<TableCache>::get();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.tables.find(path); it != cache.tables.end()) return it->second;
    }
    auto table = loadTable(path);
    std::lock_guard lock(cache.mutex);
    return cache.tables.emplace(path, std::move(table)).first->second;
}

}  // namespace

std::string resourcesFolder() {
    const char* folder = std::getenv("MIXLO_RESOURCES");
    return folder && *folder ? folder : MIXLO_RESOURCES_DIR;
}

Value applicationInfoValue(std::string_view key) {
    std::string path = resourcesFolder() + "/ApplicationInfo.plist";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Value();
    Value info = PropertyList::readFile(path);
    return info.kind() == Value::Kind::Dictionary ? info.dictionaryValue().get(key) : Value();
}

std::optional<std::string> localizedStringInFile(std::string_view key, const std::string& stringsPath) {
    auto strings = tableAt(stringsPath);
    if (auto it = strings->find(key); it != strings->end()) return it->second;
    return std::nullopt;
}

std::optional<std::string> localizedStringIfPresent(std::string_view key, std::string_view table) {
    return localizedStringInFile(key, resourcesFolder() + "/" + std::string(table) + ".strings");
}

std::string localizedString(std::string_view key, std::string_view table) {
    return localizedStringIfPresent(key, table).value_or(std::string(key));
}

}  // namespace mixlo
