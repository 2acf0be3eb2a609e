// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo::test {

// Replays a hand-written controller trace on the virtual bus and the run
// loop's manual clock, with the built-in mapping files of `mappingsFolder`.
// One step per line ('#' starts a comment):
//   file <name>                           the built-in file "<name>.mixloMidiMapping"
//   control|output <ch> <type> <data> <key path>
//                                         an entry the trace adds to the file (hex data)
//   field <key> <value>                   a top-level entry of the file (a number or a text)
//   default <key> <number>                a user default, before the device starts
//   defaultlist <key> <text>...           a user default holding a list of texts
//   defaultis <key> <number>              a user default now
//   fxtypes <type>...                     the effect types every slot steps through
//   device <processor> <sender>           the classes the device made
//   in <hex bytes>                        bytes from the controller
//   set <model key path> <value>          a DJ-model value (a number, else a text)
//   action <key path> <number>            a value on the processor's action model
//   wait <seconds>                        the manual clock steps on
//   expect <model key path> <number>      a DJ-model value now
//   holds <action key path> <number>      a value of the processor's action model now
//   alerts <count>                        the alerts shown now
//   position <deck> <seconds>             the deck's playing position from now on
//   out <hex bytes>                       the next message sent, exactly
//   none                                  nothing (else) was sent
//   unplug                                the device goes
// Every message sent must be matched by an `out` before the next action.
// Answers the first mismatch with its line number, or "" when the trace passes.
std::string runControllerTrace(const std::string& trace, const std::string& mappingsFolder);

}  // namespace mixlo::test
