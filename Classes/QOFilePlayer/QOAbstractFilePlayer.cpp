// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/QOAbstractFilePlayer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAbstractFilePlayer, MXAbstractProcessingUnit) {
    using P = QOAbstractFilePlayer;
    builder.property(
        "URL", [](P& p) { return p.URL(); }, [](P& p, const Value& v) { p.setURL(v); });
    builder.property(
        "playing", [](P& p) { return Value(p.playing()); }, [](P& p, const Value& v) { p.setPlaying(v.boolValue()); });
    builder.property(
        "volume", [](P& p) { return Value(p.volume()); }, [](P& p, const Value& v) { p.setVolume(v.floatValue()); });
    builder.property(
        "startFrameInSeconds", [](P& p) { return Value(p.currentTimeInSeconds()); },
        [](P& p, const Value& v) { p.setStartFrameInSeconds(v.floatValue()); });
    builder.property("fileLoaded", [](P& p) { return Value(p.fileLoaded()); });
    builder.property("durationInSeconds", [](P& p) { return Value(p.durationInSeconds()); });
    builder.property("currentTimeInSeconds", [](P& p) { return Value(p.currentTimeInSeconds()); });
}

}  // namespace mixlo
