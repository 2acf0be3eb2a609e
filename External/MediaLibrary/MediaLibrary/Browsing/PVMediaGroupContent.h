// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"
#include "platform/ui/lists/IndexPath.h"

namespace mixlo {

// How a group screen maps a presentation's content ("content": the objects;
// "sections": QUCMediaGroupPresentationSection entries over it, or none) onto
// its list and grid. Every answer is checked against the content: a section
// whose range runs past the end is cut there, and a place outside the
// content maps to nothing.
struct PVMediaGroupContent {
    const std::optional<Array>* content = nullptr;
    const std::optional<Array>* sections = nullptr;

    // The presentation's sections, else 1.
    int numberOfSections() const;
    // A section's length (cut to the content), else the content's size.
    int numberOfRows(int section) const;
    // The section's name; empty without sections.
    std::string sectionName(int section) const;
    // The content position of a row: the section's start plus the row.
    std::optional<std::size_t> position(IndexPath path) const;
    // The object there, nil when none.
    Value objectAt(IndexPath path) const;
    bool isEmpty() const;
};

// What a group screen lays over its content.
enum class PVMediaGroupPlaceholder {
    Hidden,
    Error,      // the error's text, with "Try Again" when the content reloads
    NoContent,  // the screen's no-content style
};

// The error first; a loaded group whose presentation has stopped loading with
// nothing in it has no content; anything else shows the content.
PVMediaGroupPlaceholder groupPlaceholder(bool hasError, bool groupLoaded, bool loading, bool contentEmpty);

// The key under which every group screen of a source keeps its list-or-grid
// choice: the source's theme prefix in lower case + "MediaContentLayout".
std::string groupContentLayoutKey(const std::string& themePrefix);

}  // namespace mixlo
