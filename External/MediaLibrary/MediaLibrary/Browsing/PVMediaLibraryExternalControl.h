// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/lists/IndexPath.h"

namespace mixlo {

// The commands of hardware controllers and the keyboard to the library.
enum class PVMediaExternalControlCommand {
    Up,
    Down,
    Back,
    Select,
    TogglePreview,
    NextTab,
    PreviousTab,
    FocusGrid,
    FocusSource,
    ToggleFocus,
};

// A screen (or the library, or a source) that external control browses. Up,
// Down, Back and Select are answered by every one; the others only by those
// that say so, and no other is sent them.
class PVMediaLibraryExternalControl {
public:
    virtual ~PVMediaLibraryExternalControl() = default;

    virtual void externalControlUp() = 0;
    virtual void externalControlDown() = 0;
    virtual void externalControlBack() = 0;
    virtual void externalControlSelect() = 0;
    virtual void externalControlTogglePreview() {}
    virtual void externalControlNextTab() {}
    virtual void externalControlPreviousTab() {}

    // Whether the optional command is answered here; the four above always are.
    virtual bool answersExternalControl(PVMediaExternalControlCommand) const { return false; }
};

// Sends a command when the receiver answers it (focus commands go nowhere);
// true when it was sent.
bool sendExternalControl(PVMediaLibraryExternalControl& receiver, PVMediaExternalControlCommand command);

// One row described for an external controller.
class PVMediaLibraryExternalControlRowItem : public Object {
    MIXLO_OBJECT(PVMediaLibraryExternalControlRowItem)
public:
    PVMediaLibraryExternalControlRowItem() = default;
    static Ref<PVMediaLibraryExternalControlRowItem> rowItemWithType(std::int64_t type, std::string value,
                                                                     Ref<Image> image = nullptr);

    std::int64_t type() const { return type_; }
    const std::string& value() const { return value_; }
    const Ref<Image>& image() const { return image_; }

private:
    std::int64_t type_ = 0;
    std::string value_;
    Ref<Image> image_;
};

// Where external control moves the highlight of a list or grid.
struct PVMediaExternalControlMove {
    enum class Kind {
        Stay,   // nothing happens, the highlight stays
        Move,   // highlight `target`
        Clear,  // the highlight lay outside the list: it is cleared (and the fault logged)
    } kind = Kind::Stay;
    IndexPath target = {};

    bool operator==(const PVMediaExternalControlMove&) const = default;
};

// Up or Down in a list that runs section by section (`rows`: each section's
// row count). With nothing highlighted both start at the first visible row,
// or row 0 of section 0. Down past the last row, Up before the first, and Up
// into an empty section stay. A highlight outside the sections (or past a
// section's rows) is cleared and logged with `operation`, never indexed.
PVMediaExternalControlMove externalControlListMove(const std::vector<std::size_t>& rows,
                                                   const std::optional<IndexPath>& highlighted,
                                                   const std::optional<IndexPath>& firstVisible, bool down,
                                                   const char* operation);

// Up or Down in a grid of `count` items (one section). With nothing
// highlighted both start at the first visible item, or item 0. Down from the
// last item stays; Up from item 0 stays at 0, and from past the end goes to
// the last item. In an empty grid a highlight is cleared.
PVMediaExternalControlMove externalControlGridMove(std::size_t count, const std::optional<IndexPath>& highlighted,
                                                   const std::optional<IndexPath>& firstVisible, bool down);

}  // namespace mixlo
