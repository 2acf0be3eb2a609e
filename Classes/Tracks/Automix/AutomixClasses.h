// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The automix controller and its delegate.
void registerAutomixClasses();

}  // namespace mixlo
