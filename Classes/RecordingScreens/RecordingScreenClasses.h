// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Makes the recording screens known by class name.
void registerRecordingScreenClasses();

}  // namespace mixlo
