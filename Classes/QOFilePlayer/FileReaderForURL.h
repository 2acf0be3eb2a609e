// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/QOFilePlayer/MXFileReader.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// Picks and opens the reader for a source, as players and the analysis both
// do: "ogg"/"oga" files → OVFileReader; "spotify" URLs → the streamed reader;
// "mov" files or an asset in the options → AVFileReader; anything else →
// CAFileReader. `error` is always set on failure.
Ref<MXFileReader> fileReaderForURL(const Url& url, StreamFormat* format, const Dictionary& options, Ref<Error>* error);

}  // namespace mixlo
