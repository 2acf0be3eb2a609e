// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/AlsaSequencerInfo.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <memory>

namespace mixlo {

bool AlsaSequencerInfo::deviceOpens() {
    const int fd = ::open("/dev/snd/seq", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::unique_ptr<AlsaSequencerInfo> AlsaSequencerInfo::open() {
    if (!deviceOpens()) return nullptr;
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return nullptr;
    return std::unique_ptr<AlsaSequencerInfo>(new AlsaSequencerInfo(seq));
}

AlsaSequencerInfo::~AlsaSequencerInfo() { snd_seq_close(seq_); }

std::optional<std::string> AlsaSequencerInfo::clientName(int client) const {
    snd_seq_client_info_t* info = nullptr;
    snd_seq_client_info_alloca(&info);
    if (snd_seq_get_any_client_info(seq_, client, info) < 0) return std::nullopt;
    return std::string(snd_seq_client_info_get_name(info));
}

std::optional<std::string> AlsaSequencerInfo::portName(int client, int port) const {
    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    if (snd_seq_get_any_port_info(seq_, client, port, info) < 0) return std::nullopt;
    return std::string(snd_seq_port_info_get_name(info));
}

std::uint32_t AlsaSequencerInfo::usbID(int client) const {
    snd_seq_client_info_t* info = nullptr;
    snd_seq_client_info_alloca(&info);
    if (snd_seq_get_any_client_info(seq_, client, info) < 0) return 0;
    const int card = snd_seq_client_info_get_card(info);
    if (card < 0) return 0;
    std::ifstream file("/proc/asound/card" + std::to_string(card) + "/usbid");
    std::string text;
    if (!std::getline(file, text)) return 0;
    return parseUsbID(text);
}

std::uint32_t AlsaSequencerInfo::parseUsbID(std::string_view text) {
    if (text.size() != 9 || text[4] != ':') return 0;
    std::uint32_t vendor = 0, product = 0;
    auto parse = [](std::string_view part, std::uint32_t& out) {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out, 16);
        return ec == std::errc() && end == part.data() + part.size();
    };
    if (!parse(text.substr(0, 4), vendor) || !parse(text.substr(5, 4), product)) return 0;
    return vendor << 16 | product;
}

std::optional<std::pair<int, int>> AlsaSequencerInfo::addressOfRtMidiPortName(std::string_view name) {
    const std::size_t space = name.rfind(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view address = name.substr(space + 1);
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    int client = -1, port = -1;
    const auto* first = address.data();
    auto [clientEnd, clientError] = std::from_chars(first, first + colon, client);
    auto [portEnd, portError] = std::from_chars(first + colon + 1, first + address.size(), port);
    if (clientError != std::errc() || portError != std::errc() || clientEnd != first + colon ||
        portEnd != first + address.size() || client < 0 || port < 0)
        return std::nullopt;
    return std::pair{client, port};
}

}  // namespace mixlo
