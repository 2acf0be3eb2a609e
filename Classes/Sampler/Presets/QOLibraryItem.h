// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo {

// An item of a library the user can rename and delete (sampler presets,
// samples, recordings): a file in a folder, shown by name. Each class also
// names its kind with a static `localizedClassName()`. Main thread.
class QOLibraryItem {
public:
    virtual ~QOLibraryItem() = default;

    // Whether the item can be put on a deck, and doing it.
    virtual bool canLoad() const = 0;
    virtual bool load() = 0;
    // Removes the item's file; false when refused or failed.
    virtual bool deleteItem() = 0;
    virtual std::string path() const = 0;
    virtual std::string name() const = 0;
    // Renames the file; nothing happens when refused or when the name is taken.
    virtual void setName(const std::string& name) = 0;
    // Whether `setName` would rename the item to this name.
    virtual bool validateName(const std::string& name) const = 0;
};

}  // namespace mixlo
