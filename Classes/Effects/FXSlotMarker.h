// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

class QOAbstractFX;

// The value a slot's hand-over pointer takes for "the slot was emptied"
// (null meaning "nothing new"). It is compared, never followed.
struct FXSlotMarker {
    static QOAbstractFX* empty() {
        alignas(16) static char marker;
        return reinterpret_cast<QOAbstractFX*>(&marker);
    }
};

}  // namespace mixlo
