// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the song loader, the record animation, the media library's deck
// side and the state restorer, and makes a recording load as any file does.
void registerLoadingClasses();

}  // namespace mixlo
