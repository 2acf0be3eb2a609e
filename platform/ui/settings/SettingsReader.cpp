// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/settings/SettingsReader.h"

#include <filesystem>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SettingsReader, Object) { builder.property("file", &SettingsReader::file); }

namespace {
Ref<SettingsReader> fail(Ref<Error>* error, SettingsReader::ErrorCode code, std::string text) {
    setError(error, Error::make(SettingsReader::kErrorDomain, code, std::move(text)));
    return {};
}

// Whether the path, with its links resolved, stays inside the folder.
bool staysInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code ec;
    auto real = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    auto base = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    auto [baseEnd, realIt] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    return baseEnd == base.end();
}
}  // namespace

bool SettingsReader::appendEntry(const Dictionary& item, std::string* reason) {
    Ref<SettingsSpecifier> specifier = SettingsSpecifier::make(
        item, [this](std::string_view id) { return localizedString(id); }, reason);
    if (!specifier) return false;
    if (specifier->type() == SettingsSpecifier::Type::Group)
        sections_.push_back({specifier, {}});
    else {
        if (sections_.empty()) sections_.push_back({});
        sections_.back().rows.push_back(specifier);
    }
    updateVisible();
    return true;
}

Ref<SettingsReader> SettingsReader::read(const std::string& folder, const std::string& file, Ref<Error>* error) {
    if (!isPlainSettingsFileName(file)) return fail(error, BadName, "Not a settings page name: \"" + file + "\"");
    const std::filesystem::path path = std::filesystem::path(folder) / (file + ".plist");
    if (!staysInside(path, folder))
        return fail(error, BadName, "The settings page " + path.string() + " lies outside its folder");
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaximumFileSize)
        return fail(error, TooLarge, "The settings page " + path.string() + " is too large");
    Data bytes;
    Ref<Error> readError;
    if (!readWholeFile(path.string(), bytes, &readError))
        return fail(error, Unreadable,
                    "Cannot read the settings page " + path.string() + ": " + readError->localizedDescription());
    if (bytes.size() > kMaximumFileSize)
        return fail(error, TooLarge, "The settings page " + path.string() + " is too large");
    Ref<Error> plistError;
    Value root = PropertyList::fromData(bytes, &plistError);
    if (root.kind() != Value::Kind::Dictionary)
        return fail(error, Malformed, "The settings page " + path.string() + " is not a dictionary");
    const Value items = root.dictionaryValue().get("PreferenceSpecifiers");
    if (items.kind() != Value::Kind::Array)
        return fail(error, Malformed, "The settings page " + path.string() + " has no \"PreferenceSpecifiers\"");

    Ref<SettingsReader> reader = make<SettingsReader>();
    reader->folder_ = folder;
    reader->file_ = file;
    const Value table = root.dictionaryValue().get("StringsTable");
    if (table.isString()) {
        if (!isPlainSettingsFileName(table.stringValue()))
            return fail(
                error, BadName,
                "The settings page " + path.string() + " names the strings table \"" + table.stringValue() + "\"");
        const auto strings = std::filesystem::path(folder) / (table.stringValue() + ".strings");
        if (!staysInside(strings, folder))
            return fail(error, BadName,
                        "The strings of the settings page " + path.string() + " lie outside its folder");
        reader->stringsPath_ = strings.string();
    }
    auto localize = [&reader](std::string_view id) { return reader->localizedString(id); };
    for (const Value& item : items.arrayValue()) {
        if (item.kind() != Value::Kind::Dictionary) {
            logLine("Warning: the settings page " + file + " has an item that is no dictionary");
            continue;
        }
        std::string reason;
        Ref<SettingsSpecifier> specifier = SettingsSpecifier::make(item.dictionaryValue(), localize, &reason);
        if (!specifier) {
            logLine("Warning: the settings page " + file + " leaves out an item: " + reason);
            continue;
        }
        if (specifier->type() == SettingsSpecifier::Type::Group)
            reader->sections_.push_back({specifier, {}});
        else {
            if (reader->sections_.empty()) reader->sections_.push_back({});
            reader->sections_.back().rows.push_back(specifier);
        }
    }
    reader->updateVisible();
    return reader;
}

std::string SettingsReader::localizedString(std::string_view id) const {
    if (id.empty() || stringsPath_.empty()) return std::string(id);
    return localizedStringInFile(id, stringsPath_).value_or(std::string(id));
}

std::set<std::string> SettingsReader::keysMarkedBy(const std::set<std::string>& properties) const {
    auto marked = [&properties](const SettingsSpecifier& item) {
        for (const std::string& name : properties)
            if (const Value* v = item.properties().find(name); v && v->kind() == Value::Kind::Bool && v->boolValue())
                return true;
        return false;
    };
    std::set<std::string> keys;
    bool insideMarkedGroup = false;  // carried across sections, as a header ends it
    for (const Section& section : sections_) {
        if (section.group) {
            insideMarkedGroup = marked(*section.group);
            if (insideMarkedGroup && !section.group->key().empty()) keys.insert(section.group->key());
        }
        for (const Ref<SettingsSpecifier>& row : section.rows)
            if ((insideMarkedGroup || marked(*row)) && !row->key().empty()) keys.insert(row->key());
    }
    return keys;
}

void SettingsReader::setHiddenKeys(std::set<std::string> keys) {
    hiddenKeys_ = std::move(keys);
    updateVisible();
}

void SettingsReader::updateVisible() {
    visible_.clear();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        if (section.group && hiddenKeys_.contains(section.group->key())) continue;
        VisibleSection shown{s, {}};
        for (std::size_t r = 0; r < section.rows.size(); ++r)
            if (!hiddenKeys_.contains(section.rows[r]->key())) shown.rows.push_back(r);
        if (shown.rows.empty() && !section.rows.empty()) continue;
        visible_.push_back(std::move(shown));
    }
}

std::size_t SettingsReader::numberOfRowsInSection(std::size_t section) const {
    return section < visible_.size() ? visible_[section].rows.size() : 0;
}

Ref<SettingsSpecifier> SettingsReader::specifierAt(std::size_t row, std::size_t section) const {
    if (section >= visible_.size() || row >= visible_[section].rows.size()) return {};
    return sections_[visible_[section].index].rows[visible_[section].rows[row]];
}

Ref<SettingsSpecifier> SettingsReader::groupOfSection(std::size_t section) const {
    return section < visible_.size() ? sections_[visible_[section].index].group : Ref<SettingsSpecifier>();
}

std::string SettingsReader::titleForSection(std::size_t section) const {
    Ref<SettingsSpecifier> group = groupOfSection(section);
    return group ? group->title() : std::string();
}

std::string SettingsReader::footerForSection(std::size_t section) const {
    Ref<SettingsSpecifier> group = groupOfSection(section);
    return group ? group->footerText() : std::string();
}

SettingsReader::Layout SettingsReader::visibleLayout() const {
    Layout layout;
    for (const VisibleSection& section : visible_) layout.emplace_back(section.index, section.rows);
    return layout;
}

}  // namespace mixlo
