// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/Error.h"
#include "platform/ui/settings/SettingsSpecifier.h"

namespace mixlo {

// One settings page read from "<folder>/<file>.plist": a dictionary whose
// "PreferenceSpecifiers" array lists group headers and rows, and whose
// optional "StringsTable" names "<folder>/<table>.strings" for the texts.
// Each group header opens a section; rows before the first header form an
// untitled one. Items that cannot be shown are left out with a warning.
//
// Hidden keys take rows out of the visible sections; a hidden group key takes
// out its whole section, and so does hiding every row of a section.
class SettingsReader : public Object {
    MIXLO_OBJECT(SettingsReader)
public:
    static inline constexpr const char* kErrorDomain = "SettingsReaderErrorDomain";
    enum ErrorCode { Unreadable = 1, Malformed = 2, TooLarge = 3, BadName = 4 };
    static inline constexpr std::size_t kMaximumFileSize = 1 << 20;

    // None on failure, with *error set.
    static Ref<SettingsReader> read(const std::string& folder, const std::string& file, Ref<Error>* error = nullptr);

    const std::string& folder() const { return folder_; }
    const std::string& file() const { return file_; }
    // The page's text for an id, or the id itself.
    std::string localizedString(std::string_view id) const;

    // Every section as read, hidden or not: the group header (none for a
    // leading untitled section) and its rows in order.
    struct Section {
        Ref<SettingsSpecifier> group;
        std::vector<Ref<SettingsSpecifier>> rows;
    };
    const std::vector<Section>& allSections() const { return sections_; }
    // One more row at the end of the last section (a group header opens a
    // new section), its texts from this page's table. False, with the
    // reason, for an item that cannot be shown.
    bool appendEntry(const Dictionary& item, std::string* reason = nullptr);

    // The keys of the items marked by one of the given boolean properties: a
    // marked row, or a marked group header with every row up to the next
    // header.
    std::set<std::string> keysMarkedBy(const std::set<std::string>& properties) const;

    const std::set<std::string>& hiddenKeys() const { return hiddenKeys_; }
    void setHiddenKeys(std::set<std::string> keys);

    // The visible sections and rows.
    std::size_t numberOfSections() const { return visible_.size(); }
    std::size_t numberOfRowsInSection(std::size_t section) const;
    Ref<SettingsSpecifier> specifierAt(std::size_t row, std::size_t section) const;
    Ref<SettingsSpecifier> groupOfSection(std::size_t section) const;
    std::string titleForSection(std::size_t section) const;
    std::string footerForSection(std::size_t section) const;
    // What is shown: per visible section, its index in allSections() and the
    // indexes of its visible rows there.
    using Layout = std::vector<std::pair<std::size_t, std::vector<std::size_t>>>;
    Layout visibleLayout() const;

private:
    struct VisibleSection {
        std::size_t index;  // into sections_
        std::vector<std::size_t> rows;
    };
    void updateVisible();

    std::string folder_;
    std::string file_;
    std::string stringsPath_;  // empty when the page names no table
    std::vector<Section> sections_;
    std::set<std::string> hiddenKeys_;
    std::vector<VisibleSection> visible_;
};

}  // namespace mixlo
