// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/midi/MidiEndpoint.h"

namespace mixlo::test {

// Where a replayed controller sits: the endpoints its device is made with,
// the controller's side of them, and how time passes. The trace's device is
// made, and every step is taken, on the main thread.
class TraceLink {
public:
    using Bytes = std::vector<std::uint8_t>;
    virtual ~TraceLink() = default;
    // The controller's ports as the installed back end lists them.
    virtual Ref<MidiEndpoint> source() = 0;
    virtual Ref<MidiEndpoint> destination() = 0;
    // The controller sends `bytes`; true once the device has them.
    virtual bool send(const Bytes& bytes) = 0;
    // A message the controller received, and when, in seconds of the link's clock.
    struct Received {
        Bytes bytes;
        double seconds = 0;
    };
    // The messages the controller received since the last call, in order.
    virtual std::vector<Received> take() = 0;
    // The link's clock now, in seconds.
    virtual double now() const = 0;
    // Lets `seconds` pass for the application's timers.
    virtual void wait(double seconds) = 0;
    // True once `done` holds; a link whose messages take time to arrive asks
    // again until a guard passes.
    virtual bool until(const std::function<bool()>& done) = 0;
    // Lets messages on their way arrive before "nothing was sent" is judged.
    virtual void settle() = 0;
    // True when the application's timers run in real time beside the steps:
    // a timed message then lands between other steps than the trace shows,
    // so each `out` takes the first equal message that arrived, the others
    // wait for later `out`s, `none` asserts nothing, a periodic message that
    // came before its `every` is dropped, and every message must be matched
    // by the end.
    virtual bool realTime() const { return false; }
};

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
//   every <seconds> <hex bytes>           from now on the message repeats with that period:
//                                         it is counted apart from the `out`s, exactly on the
//                                         manual clock (after every `wait` none is missing and
//                                         each comes one period after the last, the first at
//                                         most one period after this step), and at its end at
//                                         the period's rate +-5 % in real time; it ends with
//                                         the trace or an `unplug`, after which it is sent no more
//   unplug                                the device goes
// Every message sent must be matched by an `out` before the next action.
// Answers the first mismatch with its line number, or "" when the trace passes.
std::string runControllerTrace(const std::string& trace, const std::string& mappingsFolder);
// The same over `link`, whose back end the caller has installed.
std::string runControllerTrace(const std::string& trace, const std::string& mappingsFolder, TraceLink& link);

}  // namespace mixlo::test
