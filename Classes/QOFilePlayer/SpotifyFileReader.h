// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/QOFilePlayer/OVFileReader.h"
#include "Classes/Streaming/SpotifyDataReader.h"

namespace mixlo {

// A streamed track's Ogg Vorbis stream, decoded as a file is, over the
// track's shared data reader instead of a file. A deck's real-time reader
// is the data reader's high-priority reader. One thread at a time.
class SpotifyFileReader : public OVFileReader {
    MIXLO_OBJECT(SpotifyFileReader)
public:
    // Nil with the data reader's or the decoder's error.
    static Ref<SpotifyFileReader> make(const Url& url, StreamFormat* format, const Dictionary& options,
                                       Ref<Error>* error);
    ~SpotifyFileReader() override;
    void abortReads() override;

    const Ref<SpotifyDataReader>& dataReader() const { return m_dataReader; }
    bool isHighPriority() const { return m_isHighPriority; }
    bool isOpeningFile() const { return _isOpeningFile; }
    std::int64_t filePosition() const { return m_filePosition; }

    static constexpr std::size_t kPrimingBytes = 40;

private:
    SpotifyFileReader(const Url& url, const StreamFormat& format) : OVFileReader(url, format) {}
    static std::size_t read(void* destination, std::size_t size, std::size_t count, void* source);
    static int seek(void* source, ogg_int64_t offset, int origin);
    static long tell(void* source);

    bool m_isHighPriority = false;
    bool _isOpeningFile = false;
    bool readFailed_ = false;
    Ref<SpotifyDataReader> m_dataReader;
    std::int64_t m_filePosition = 0;
};

}  // namespace mixlo
