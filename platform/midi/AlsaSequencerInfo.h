// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _snd_seq snd_seq_t;

namespace mixlo {

// What the ALSA sequencer says of its clients and ports beyond what RtMidi
// lists: port and client names by number, and the USB id of the card a
// client belongs to. Opened only where "/dev/snd/seq" opens.
class AlsaSequencerInfo {
public:
    // True when the sequencer's device file opens (asked before any ALSA call,
    // which would print to stderr where it does not).
    static bool deviceOpens();
    // Null when the sequencer does not open.
    static std::unique_ptr<AlsaSequencerInfo> open();
    ~AlsaSequencerInfo();

    std::optional<std::string> clientName(int client) const;
    std::optional<std::string> portName(int client, int port) const;
    // vendor << 16 | product of the client's card, from "/proc/asound/cardN/usbid"; 0 when none.
    std::uint32_t usbID(int client) const;

    // "VVVV:PPPP" (hexadecimal) as vendor << 16 | product; 0 for anything else.
    static std::uint32_t parseUsbID(std::string_view text);
    // The client and port numbers at the end of one of RtMidi's ALSA port names ("... 20:0").
    static std::optional<std::pair<int, int>> addressOfRtMidiPortName(std::string_view name);

private:
    explicit AlsaSequencerInfo(snd_seq_t* seq) : seq_(seq) {}
    snd_seq_t* seq_;
};

}  // namespace mixlo
