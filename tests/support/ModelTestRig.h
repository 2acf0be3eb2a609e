// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/TestHome.h"

namespace mixlo::test {

// A profile folder of the test's own (documents, defaults, caches), with the
// application's registered defaults and this thread as the main thread.
class EngineTestHome : public TestHome {
public:
    EngineTestHome();
};

// Puts the shared model back to rest: decks stopped, crossfader centred with
// deck 1 on side 1 and deck 2 on side 2, no pre-cue, microphone off, full master volume.
void resetModel();

}  // namespace mixlo::test
