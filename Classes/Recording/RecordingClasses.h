// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the recorders, the recordings and the recordings list.
void registerRecordingClasses();

}  // namespace mixlo
