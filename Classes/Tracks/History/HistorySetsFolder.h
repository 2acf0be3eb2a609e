// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// The "Sets" folder in the hidden data folder: one property list per DJ set
// and "Index.plist", the list of set names, newest first. A set's name is its
// file name without extension, and every path handed out here lies directly
// inside the folder: names are made safe before they become paths, and names
// read from the index that are not plain file names are treated as missing.
class HistorySetsFolder {
public:
    static std::string folderPath();
    static std::string indexPath();
    // True for a non-empty name that names one file in the folder as it stands
    // (no "/", no control characters: what fileNameFromString leaves alone).
    static bool isPlainName(std::string_view name);
    // folder/<name>.plist for a plain name, else nullopt.
    static std::optional<std::string> pathForName(std::string_view name);
    // A user's name or a generated one made safe to store.
    static std::string safeName(std::string_view name);
    // "DJ Set - <start date>", the date in the current locale, medium date
    // and short time, made safe (dates may hold "/").
    static std::string defaultName(Date startDate);

    // The names of the index in order; a missing or unreadable index is empty.
    // Entries that are not strings or not plain names are dropped with a warning.
    static std::vector<std::string> readIndex();
    static bool writeIndex(const std::vector<std::string>& names, Ref<Error>* error = nullptr);
    // The index made to agree with the set files on disk: the listed names
    // whose files exist, in their order, and every set file the index lacks
    // placed among them by its modification time (newest first), except
    // `excluded` (the running set, listed apart). Without an index it is
    // every set file, newest first.
    static std::vector<std::string> reconciledIndex(const std::vector<std::string>& listed,
                                                    std::string_view excluded = {});
    // Moves one set's file to another name; never replaces a file that is
    // there already. Logs "Error: …" and answers NO on failure.
    static bool moveSet(std::string_view fromName, std::string_view toName);
    static bool setExists(std::string_view name);
    // Creates the folder with its parents; logs "Error: …" on failure.
    static void createFolder();
};

}  // namespace mixlo
