// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the media layer's classes (music library, items, collections, queries).
void registerMediaClasses();

}  // namespace mixlo
