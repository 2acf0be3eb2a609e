// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/Image.h"

namespace mixlo::watch {

// A song's artwork as the watch shows it: a square of `side` points, the
// picture scaled to the whole square and clipped to the circle `inset`
// points inside it, over a full circle of the ring grey when `ring` is on.
// Transparent outside the circles; at the screen's scale.
Ref<Image> circularArtwork(const Image& picture, double side, double inset, bool ring);
// The PNG or JPEG bytes the phone sent, decoded; null when they are no picture.
Ref<Image> decodeSongArtwork(const Value& data);

}  // namespace mixlo::watch
