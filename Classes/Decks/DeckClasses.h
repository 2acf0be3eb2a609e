// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the classes of a deck's audio side: the deck and its varispeed unit.
void registerDeckClasses();

}  // namespace mixlo
