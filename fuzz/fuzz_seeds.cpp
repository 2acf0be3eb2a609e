// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzz targets' starting corpus into <folder>/property_list,
// <folder>/audio_reader, <folder>/preset_reader, <folder>/midi_parser,
// <folder>/midi_stream, <folder>/midi_mapping, <folder>/web_reply,
// <folder>/url_query, <folder>/session_record, <folder>/track_archive,
// <folder>/streamed_track_archive,
// <folder>/watch_frame, <folder>/html_document, <folder>/web_panel_record,
// <folder>/web_notification, <folder>/web_messages_config, <folder>/store_reply, <folder>/store_receipt, <folder>/png_image and <folder>/video_frame:
// small valid property lists in both forms (and a few holding text that is
// not UTF-8, as other writers could store it), tiny audio files in each format
// the readers take, one effect preset of every version, controller mapping
// files, web API replies, stored sessions and tracks, addresses, web pages,
// web panel records, web message answers and their configuration, store
// charts and searches, purchase receipts, and a page's downloaded PNG images.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/PresetBody.h"
#include "effects/PresetFile.h"
#include "effects/TQChunk.h"
#include "effects/TQEffect.h"
#include "effects/TQSystemInfo.h"
#include "fuzz/AudioFuzzInput.h"
#include "fuzz/MidiParserFuzzInput.h"
#include "fuzz/MidiStreamFuzzInput.h"
#include "platform/audio/AudioTypes.h"
#include "platform/ipc/LinkFrame.h"
#include "platform/runtime/PropertyList.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {

bool writeFile(const fs::path& path, const Data& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool writePropertyLists(const fs::path& folder) {
    Data bytes{0x00, 0x01, 0xfe, 0xff};
    Array nested{Value(Array{Value(1), Value("two")}), Value(Dictionary{{"three", Value(3.5)}})};
    const Value values[] = {
        Value(Dictionary{{"MXAudioDevice", Value("jack")},
                         {"volume", Value(0.75)},
                         {"pads", Value(std::int32_t{6})},
                         {"frames", Value(std::int64_t{1} << 40)},
                         {"keyLock", Value(true)},
                         {"saved", Value(Date{1.0e9})},
                         {"blob", Value(bytes)},
                         {"recent", Value(nested)}}),
        Value(Array{Value("a"), Value(-1), Value(false), Value(Array{}), Value(Dictionary{})}),
        Value("a lone string with <markup> & entities"),
        // Text of every UTF-8 length, as strings and keys, and the unsigned integers.
        Value(Dictionary{{"caf\xC3\xA9", Value("/home/u/Music/caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA7.mp3")},
                         {"\xF4\x8F\xBF\xBF", Value("\xEF\xBF\xBF")},
                         {"big", Value(Array{Value::unsignedInteger(std::uint64_t{1} << 63),
                                             Value::unsignedInteger(~std::uint64_t{0})})}}),
    };
    int n = 0;
    for (const Value& value : values) {
        for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
            Ref<Error> error;
            Data data = PropertyList::toData(value, format, &error);
            if (data.empty()) {
                std::fprintf(stderr, "fuzz_seeds: a property list did not write: %s\n",
                             error ? error->description().c_str() : "");
                return false;
            }
            if (!writeFile(folder / ("list-" + std::to_string(n++)), data)) return false;
        }
    }
    // Text that is not UTF-8, as other writers could store it: no writer of
    // ours makes these. Latin-1, a lone surrogate and an overlong "/".
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    const std::string texts[] = {"/home/u/Music/caf\xE9 \xFF.mp3", "\xED\xA0\x80", "\xC0\xAF"};
    for (const std::string& text : texts) {
        const std::string list = xml + "<dict><key>" + text + "</key><string>" + text + "</string></dict></plist>";
        if (!writeFile(folder / ("not-utf8-" + std::to_string(n++)), Data(list.begin(), list.end()))) return false;
    }
    // A binary list of one 8-bit string: Latin-1 "caf\xE9".
    const Data latin1{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x54, 'c', 'a', 'f', 0xE9,  // the string
                      8,                                                                  // the offset table
                      0,   0,   0,   0,   0,   0,   1,   1,                               // the trailer
                      0,   0,   0,   0,   0,   0,   0,   1,   0,    0,   0,   0,   0,
                      0,   0,   0,   0,   0,   0,   0,   0,   0,    0,   13};
    return writeFile(folder / "not-utf8-binary", latin1);
}

constexpr int kSessionRate = static_cast<int>(kSessionSampleRate);

struct AudioSeed {
    const char* name;
    const char* extension;  // the name the reader sees
    int format;
    int channels;
    int rate;
};

const AudioSeed kAudioSeeds[] = {
    {"pcm16.wav", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kSessionRate},
    {"float.wav", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000},
    {"pcm24.aif", "aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 22050},
    {"pcm16.caf", "caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2, 96000},
    {"pcm16.flac", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, kSessionRate},
    {"layer3.mp3", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, kSessionRate},
    {"vorbis.ogg", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, kSessionRate},
    // The media reader probes the content, so a WAV named .mov reaches it.
    {"pcm16-as.mov", "mov", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000},
};

bool writeAudio(const fs::path& folder) {
    for (const AudioSeed& seed : kAudioSeeds) {
        const fs::path file = folder / (std::string(seed.name) + ".tmp");
        SF_INFO info{};
        info.samplerate = seed.rate;
        info.channels = seed.channels;
        info.format = seed.format;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        if (!out) {
            std::fprintf(stderr, "fuzz_seeds: %s: %s\n", seed.name, sf_strerror(nullptr));
            return false;
        }
        const int frames = 1200;
        std::vector<float> samples(static_cast<std::size_t>(frames * seed.channels));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < seed.channels; ++c)
                samples[static_cast<std::size_t>(i * seed.channels + c)] =
                    0.5f * std::sin(0.05f * static_cast<float>(i * (c + 1)));
        sf_writef_float(out, samples.data(), frames);
        sf_close(out);
        std::ifstream in(file, std::ios::binary);
        Data bytes{fuzz::audioSelectorFor(seed.extension)};
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        fs::remove(file);
        if (!writeFile(folder / seed.name, bytes)) return false;
    }
    return true;
}

}  // namespace

// The leading byte with which the preset fuzz target picks the effect of an
// engine id: its position among the ids the factory builds.
std::uint8_t selector(std::int32_t engineId) {
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo context(kSessionSampleRate, &listeners);
    std::uint8_t position = 0;
    for (int id = 0; id < engineId; ++id)
        if (createEffect(id, &context)) ++position;
    return position;
}

// One preset of every body version, with a step table, modes and a name.
bool writePresets(const fs::path& folder) {
    for (std::int32_t version = kPresetFirstVersion; version <= kPresetLastVersion; ++version) {
        PresetBody body;
        body.version = version;
        body.effectId = 24;
        body.modeCount = 2;
        body.modes[0] = {2, 1};
        body.modes[1] = {0, 8};
        body.modulation[0] = {0.25f, 0.5f, 0.0f};
        body.lfo1Record.waveform = 13;
        body.lfo1Record.steps[3] = 0.75f;
        body.startQuantise = 3;
        body.name = "seed";
        std::vector<std::uint8_t> bytes = presetBytes({}, body);
        bytes.insert(bytes.begin(), selector(24));
        if (!writeFile(folder / ("preset-" + std::to_string(version) + ".tqx"), Data(bytes.begin(), bytes.end())))
            return false;
    }
    // Every shipped preset, led by the byte that picks its own effect.
    for (const auto& entry : fs::directory_iterator(MIXLO_EFFECT_PRESETS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        TQChunk chunk(bytes);
        PresetHeader header;
        PresetBody shipped;
        if (readPresetHeader(chunk, header) != kPresetLoaded) return false;
        readPresetBody(chunk, -1, shipped);  // stops after the effect id
        bytes.insert(bytes.begin(), selector(shipped.effectId));
        if (!writeFile(folder / ("shipped-" + entry.path().filename().string()), Data(bytes.begin(), bytes.end())))
            return false;
    }
    return true;
}

// The MIDI parser's byte tables.
bool writeMidiBytes(const fs::path& folder) {
    for (const auto& [name, bytes] : fuzz::midiParserSeeds())
        if (!writeFile(folder / name, Data(bytes.begin(), bytes.end()))) return false;
    return true;
}

// Streams that open a SysEx and never close it.
bool writeMidiStreams(const fs::path& folder) {
    for (const auto& [name, bytes] : fuzz::midiStreamSeeds())
        if (!writeFile(folder / name, Data(bytes.begin(), bytes.end()))) return false;
    return true;
}

// Mapping files in both forms, and the 56-byte binary list whose UTF-16
// string holds U+0000 (libplist 2.2 aborts on it).
bool writeMidiMappings(const fs::path& folder) {
    const Dictionary control{{"midiChannel", Value(std::int32_t{0})},
                             {"midiMessageType", Value(std::int32_t{1})},
                             {"midiData", Value(std::int32_t{11})},
                             {"keyPath", Value("turntable1.playPause")},
                             {"buttonMode", Value("hold")},
                             {"condition", Value("modifier1 == 1 AND NOT (modifier2 > 0)")},
                             {"output", Value(Dictionary{{"midiMaxValue", Value(std::int32_t{100})}})},
                             {"label", Value("Play")}};
    const Dictionary knob{{"midiStatus", Value(std::int32_t{0xB1})},
                          {"midiData", Value(std::int32_t{16})},
                          {"keyPath", Value("turntable1.scratchingMove")},
                          {"controlType", Value("rotary-64")},
                          {"rotarySensitivity", Value(150.5)},
                          {"rotaryAcceleration", Value(std::int32_t{80})},
                          {"modifier", Value(true)},
                          {"pickupMode", Value(true)}};
    const Dictionary output{{"midiChannel", Value(std::int32_t{1})},
                            {"midiMessageType", Value(std::int32_t{3})},
                            {"midiData", Value(std::int32_t{8})},
                            {"keyPath", Value("mixer.masterCrossfade")},
                            {"blend", Value(true)},
                            {"highRes", Value(true)},
                            {"highResOffset", Value(std::int32_t{32})}};
    const Value files[] = {
        Value(Dictionary{{"name", Value("Seed Controller")},
                         {"endpointName", Value(Array{Value("Seed A"), Value("Seed B")})},
                         {"USBID", Value(std::int32_t{0x26AD65A2})},
                         {"customClassName", Value("Seed")},
                         {"uuid", Value("6F1C2B9A-0000-4000-8000-000000000001")},
                         {"version", Value(std::int32_t{300})},
                         {"schemeVersion", Value(std::int32_t{1})},
                         {"userInfo", Value(Dictionary{{"highResMax", Value(std::int32_t{16383})},
                                                       {"highResControls", Value(Array{Value(Array{Value(7)})})}})},
                         {"controls", Value(Array{Value(control), Value(knob), Value("not an entry")})},
                         {"disregardedControls", Value(Array{Value(Dictionary{{"midiData", Value(99)}})})},
                         {"outputs", Value(Array{Value(output)})},
                         {"vendorNotes", Value("kept")}}),
        Value(Dictionary{{"endpointName", Value("Solo")},
                         {"controls", Value(Array{Value(Dictionary{{"midiChannel", Value("two")},
                                                                   {"midiData", Value(std::int32_t{263})},
                                                                   {"hidElementKey", Value("jog")}})})}}),
    };
    int n = 0;
    for (const Value& value : files) {
        for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
            Ref<Error> error;
            Data data = PropertyList::toData(value, format, &error);
            if (data.empty() || !writeFile(folder / ("mapping-" + std::to_string(n++)), data)) return false;
        }
    }
    const Data utf16Nul{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xD1, 1, 2, 0x54, 'n', 'a', 'm', 'e', 0x62, 0, 'a',
                        0,   0,   8,   11,  16,  0,   0,   0,   0,    0, 0, 1,    1,   0,   0,   0,   0,    0, 0,
                        0,   3,   0,   0,   0,   0,   0,   0,   0,    0, 0, 0,    0,   0,   0,   0,   0,    21};
    return writeFile(folder / "utf16-nul", utf16Nul);
}

// Web API replies, stored sessions and tracks, and addresses with queries.
bool writeStreamingSeeds(const fs::path& root) {
    const char* replies[] = {
        R"({"tracks":{"items":[{"type":"track","id":"t1","uri":"spotify:track:t1","name":"A","artists":[{"type":"artist","id":"a","uri":"spotify:artist:a","name":"Ann"}],"album":{"type":"album","id":"b","uri":"spotify:album:b","images":[{"url":"https://i.example/x","height":640,"width":640}]}}],"offset":0,"limit":20,"total":1}})",
        R"({"audio_features":[{"id":"t1","tempo":120.5,"key":9,"mode":0},null]})",
        R"({"items":[{"added_at":"2015-03-01T12:30:00Z","track":{"type":"track","id":"t2","uri":"spotify:track:t2"}},{"track":{"type":"track","id":null}}],"offset":100,"limit":50,"total":151,"next":"https://api.example/v1/me/tracks?offset=150"})",
        R"({"type":"user","id":"u","uri":"spotify:user:u","display_name":" U ","country":"SE","product":"premium"})",
    };
    const char* sessions[] = {
        R"({"accessToken":"a","tokenType":"Bearer","refreshToken":"r","expiration":1.9e9,"user":{"id":"u1","uri":"spotify:user:u1","name":null,"country":"SE","displayName":"DJ","product":"premium"}})",
        R"({"accessToken":"a","tokenType":"Bearer","refreshToken":"r","expiration":null,"user":null})",
    };
    const char* tracks[] = {
        R"({"id":"t1","uri":"spotify:track:t1","name":"Song","externalURLs":{"spotify":"https://open.example/track/t1"},"images":[{"size":1,"URL":"https://i.example/s"}],"previewURL":null,"durationMilliseconds":215000,"explicit":false,"trackNumber":3,"discNumber":1,"popularity":40,"artists":[{"id":"a","uri":"spotify:artist:a","name":"Ann","externalURLs":{},"images":[]}],"album":{"id":"b","uri":"spotify:album:b","name":"LP","externalURLs":{},"images":[{"size":3,"URL":"https://i.example/l"}]},"availableMarkets":["SE"],"playable":true})",
    };
    const char* storedTracks[] = {
        "<plist version=\"1.0\"><dict><key>class</key><string>MXSpotifyMediaObjectTrack</string>"
        "<key>spotifyTrack</key><dict><key>id</key><string>t1</string><key>uri</key><string>spotify:track:t1</string>"
        "<key>name</key><string>Song</string><key>durationMilliseconds</key><integer>215000</integer>"
        "<key>images</key><array><dict><key>size</key><integer>1</integer><key>URL</key>"
        "<string>https://i.example/s</string></dict></array><key>artists</key><array><dict><key>id</key>"
        "<string>a</string><key>uri</key><string>spotify:artist:a</string><key>name</key><string>Ann</string>"
        "</dict></array></dict></dict></plist>",
        "<plist version=\"1.0\"><dict><key>spotifyTrack</key><dict><key>uri</key>"
        "<string>spotify:track:a/b</string><key>images</key><array><dict><key>URL</key>"
        "<string>file:///etc/passwd</string></dict></array></dict></dict></plist>",
    };
    const char* queries[] = {"https://api.example/v1/search?q=a%20b+c&type=track;offset=20&&x",
                             "x://h/p?a=1&a=2&=&b=%zz"};
    const char* pages[] = {
        "<!DOCTYPE html><html><head><title>News &amp; more</title><style>p{}</style></head><body>"
        "<h1>Hi</h1><p>A <b>bold</b> <a href=\"/x?a=1&amp;b=2\" onclick=\"x()\">link</a><br><img src=\"i.png\" "
        "alt=\"i\"></p><ul><li>one<li>two</ul><script>alert(1)</script><iframe src=\"//o.example/\"></iframe>"
        "</body></html>",
        "<svg><title>t</title><p>x</p></svg><template><b>y</b></template><!-- c -->&#x1F3A7;&nbsp;&#0;<ol><li><i>z",
    };
    // TXT character strings as on the wire: a length byte, then the text.
    const char* records[] = {
        "\x23url=https://panel.example/p?a=1&b=2\x0cp=0:0,1:7,3:30\x07s=!x-app\x1fud-QOTWebNotificationCheckDisabled=1",
        "\x03"
        "a=b\x01x\x05k=v w\x10ud-a-b-MXAutoPlay\x02=1",
    };
    const char* answers[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>title</key><string>News</string>"
        "<key>msg</key><string>Hi &amp; "
        "bye</string><key>url</key><string>https://www.mixlo.app/n</string></dict></plist>",
        "<plist version=\"1.0\"><dict><key>url</key><string>javascript:alert(1)</string></dict></plist>",
        "<plist version=\"1.0\"><array><dict/></array></plist>",
    };
    const char* configs[] = {
        R"({"notificationService": "https://127.0.0.1:8443", "panelRecord": "_panel.mixlo.test", "panelHosts": ["127.0.0.1:8443"], "caFile": "/tmp/ca.pem", "dnsServer": "127.0.0.1:53"})",
        R"({"notificationService": "http://a.test", "panelHosts": [1, "a@b"], "x": {}})",
    };
    const char* storeReplies[] = {
        R"({"feed":{"entry":[{"id":{"label":"https://s.test/v/id1","attributes":{"im:id":"1"}},"im:name":{"label":"Copper Sky"},"im:artist":{"label":"A"},"category":{"attributes":{"label":"Pop"}},"im:contentType":{"attributes":{"label":"Music Video"}},"im:image":[{"label":"https://s.test/55.png","attributes":{"height":"55"}},{"label":"https://s.test/170.png","attributes":{"height":170}}],"link":[{"attributes":{"href":"https://s.test/v"}},{"attributes":{"im:assetType":"preview","href":"https://s.test/p.mp4"}}]}]}})",
        R"({"resultCount":1,"results":[{"trackId":1001,"trackName":"Copper Sky","artistName":"A","primaryGenreName":"Pop","artworkUrl100":"https://s.test/a.png","previewUrl":"https://s.test/p.mp4","trackViewUrl":"https://s.test/v"}]})",
        R"({"feed":{"entry":{"id":"x"}},"results":"x"})",
    };
    const char* storeReceipts[] = {
        R"({"purchaseId":"p-1","product":"1001","country":"us","sha256":"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08","length":4,"issued":"2026-01-01T00:00:00Z"})",
        R"({"receipt":"eyJ9","signature":"AAAA","download":"https://127.0.0.1:4443/d.mp4"})",
        R"({"purchaseId":"../x","product":1001,"length":-1})",
    };
    const std::pair<const char*, std::vector<const char*>> sets[] = {
        {"store_receipt", {std::begin(storeReceipts), std::end(storeReceipts)}},
        {"store_reply", {std::begin(storeReplies), std::end(storeReplies)}},
        {"html_document", {std::begin(pages), std::end(pages)}},
        {"web_panel_record", {std::begin(records), std::end(records)}},
        {"web_notification", {std::begin(answers), std::end(answers)}},
        {"web_messages_config", {std::begin(configs), std::end(configs)}},
        {"web_reply", {std::begin(replies), std::end(replies)}},
        {"session_record", {std::begin(sessions), std::end(sessions)}},
        {"track_archive", {std::begin(tracks), std::end(tracks)}},
        {"streamed_track_archive", {std::begin(storedTracks), std::end(storedTracks)}},
        {"url_query", {std::begin(queries), std::end(queries)}},
    };
    for (const auto& [target, seeds] : sets) {
        fs::create_directories(root / target);
        int n = 0;
        for (const char* seed : seeds) {
            const std::string text = seed;
            if (!writeFile(root / target / ("seed-" + std::to_string(n++)), Data(text.begin(), text.end())))
                return false;
        }
    }
    return true;
}

// One valid frame of each kind the link carries, and all of them in one stream.
bool writeWatchFrames(const fs::path& folder) {
    // A PNG signature and header of a 2 x 2 picture.
    const Data pngHeader{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                         0,    0,   0,   2,   0,    0,    0,    2,    8, 6, 0, 0,  0,   0,   0,   0};
    const Dictionary request{
        {"identifier", Value("mixerAction")},
        {"contents", Value(Dictionary{{"action", Value(std::int32_t{2})},
                                      {"params", Value(Dictionary{{"crossfaderPosition", 0.25}})}})}};
    const Dictionary frames[] = {
        {{"type", Value("hello")}, {"protocol", Value(std::int32_t{1})}, {"role", Value("watch")}},
        {{"type", Value("request")}, {"request", Value(request)}, {"replyID", Value(std::int32_t{7})}},
        {{"type", Value("reply")}, {"replyID", Value(std::int32_t{7})}, {"contents", Value(Dictionary{})}},
        {{"type", Value("message")},
         {"identifier", Value("turntableStatus1")},
         {"contents", Value(Dictionary{{"playing", Value(true)}, {"currentTime", Value(12.5f)}})}},
        {{"type", Value("message")},
         {"identifier", Value("turntableSongInfo1")},
         {"contents", Value(Dictionary{{"currentSong", Value(Dictionary{{"name", Value("Tone")},
                                                                        {"songID", Value("1F")},
                                                                        {"duration", Value(20.0f)},
                                                                        {"artworkImage", Value(pngHeader)}})}})}},
        {{"type", Value("message")},
         {"identifier", Value("mixerStatus")},
         {"contents", Value(Dictionary{{"volume", Value(0.5f)},
                                       {"crossfaderPosition", Value(0.25f)},
                                       {"availableTransitions", Value(Array{Value("MXTransition")})}})}},
        {{"type", Value("message")},
         {"identifier", Value("libraryAction")},
         {"contents", Value(Dictionary{{"action", Value(std::int32_t{3})}, {"params", Value(Dictionary{})}})}},
    };
    Data stream;
    int n = 0;
    for (const auto& frame : frames) {
        auto bytes = ipc::encodeFrame(frame);
        if (!bytes || !writeFile(folder / ("frame-" + std::to_string(n++)), *bytes)) return false;
        stream.insert(stream.end(), bytes->begin(), bytes->end());
    }
    return writeFile(folder / "stream", stream);
}

// A whole 1 x 1 grey PNG, and its signature and header alone.
bool writePngImages(const fs::path& folder) {
    const Data whole{0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                     0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x04, 0x00, 0x00,
                     0x00, 0xb5, 0x1c, 0x0c, 0x02, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78,
                     0xda, 0x63, 0x64, 0x60, 0x00, 0x00, 0x00, 0x06, 0x00, 0x02, 0x30, 0x81, 0xd0, 0x2f,
                     0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return writeFile(folder / "one-pixel", whole) &&
           writeFile(folder / "header-only", Data(whole.begin(), whole.begin() + 33));
}

// A short video as ffmpeg writes it, the kind the store serves as previews.
bool writeVideos(const fs::path& folder) {
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=32x24:rate=10:duration=0.5 "
        "-c:v mpeg4 '" +
        (folder / "seed-0.mp4").string() + "'";
    if (std::system(command.c_str()) == 0) return true;
    std::fprintf(stderr, "fuzz_seeds: ffmpeg could not write a video seed\n");
    return false;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    fs::create_directories(root / "property_list");
    fs::create_directories(root / "audio_reader");
    fs::create_directories(root / "preset_reader");
    fs::create_directories(root / "midi_parser");
    fs::create_directories(root / "midi_stream");
    fs::create_directories(root / "midi_mapping");
    fs::create_directories(root / "watch_frame");
    fs::create_directories(root / "png_image");
    fs::create_directories(root / "video_frame");
    return writePropertyLists(root / "property_list") && writeAudio(root / "audio_reader") &&
                   writePresets(root / "preset_reader") && writeMidiBytes(root / "midi_parser") &&
                   writeMidiStreams(root / "midi_stream") && writeMidiMappings(root / "midi_mapping") &&
                   writeStreamingSeeds(root) && writeWatchFrames(root / "watch_frame") &&
                   writePngImages(root / "png_image") && writeVideos(root / "video_frame")
               ? 0
               : 1;
}
