// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/SpotifyFileReader.h"

#include <cerrno>

#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SpotifyFileReader, OVFileReader) {}

Ref<SpotifyFileReader> SpotifyFileReader::make(const Url& url, StreamFormat* format, const Dictionary& options,
                                               Ref<Error>* error) {
    if (error) *error = nullptr;
    StreamFormat client = StreamFormat::renderChain();
    if (format && format->sampleRate > 0) client.sampleRate = format->sampleRate;
    if (format) *format = client;
    Ref<SpotifyDataReader> dataReader = SpotifyDataReader::dataReaderForURL(url, error);
    if (!dataReader) return nullptr;
    Ref<SpotifyFileReader> reader(new SpotifyFileReader(url, client));
    reader->m_dataReader = dataReader;
    // A deck's player feeds real-time playback; the record player, the
    // sample players and the analysis do not.
    reader->m_isHighPriority = options.get(MXFileReaderOptionIsRealTime).boolValue() &&
                               !options.get(MXFileReaderOptionIsOptimizedForPlaybackOnly).boolValue();
    // Every reader opens through a read-ahead window; the deck's reader then
    // reads through its ring and gives the window back.
    dataReader->registerReadAheadReader(reader.get());
    if (reader->m_isHighPriority) dataReader->registerHighPriorityReader(reader.get());

    reader->_isOpeningFile = true;
    // The data reader outlives the decoder's calls: no close callback.
    ov_callbacks callbacks{&SpotifyFileReader::read, &SpotifyFileReader::seek, nullptr, &SpotifyFileReader::tell};
    const bool opened = reader->ovOpenWithDataSource(reader.get(), callbacks, error);
    reader->_isOpeningFile = false;
    if (!opened) {
        // The decoder only knows that a read failed; the stream knows why,
        // and that is what the deck shows.
        if (Ref<Error> failure = dataReader->failure(); failure && error)
            *error = failure;
        else if (reader->readFailed_ && error)
            *error = spotifyErrorWithDescription(localizedString("Timeout waiting for Spotify track."));
        return nullptr;  // released like any reader: its registrations are undone
    }
    if (reader->m_isHighPriority) {
        dataReader->unregisterReadAheadReader(reader.get());
        // Starts the stream's bytes coming from its beginning.
        char scratch[kPrimingBytes];
        std::uint64_t count = sizeof scratch;
        dataReader->readDataIntoBuffer(scratch, 0, &count, SpotifyDataReader::kReadHighPriority, reader.get());
    }
    return reader;
}

void SpotifyFileReader::abortReads() {
    if (m_dataReader) m_dataReader->abortReads(this);
}

SpotifyFileReader::~SpotifyFileReader() {
    if (!m_dataReader) return;
    if (m_isHighPriority) m_dataReader->unregisterHighPriorityReader(this);
    m_dataReader->unregisterReadAheadReader(this);
    m_dataReader->unregisterReader();
}

std::size_t SpotifyFileReader::read(void* destination, std::size_t size, std::size_t count, void* source) {
    auto* self = static_cast<SpotifyFileReader*>(source);
    unsigned flags = self->_isOpeningFile ? unsigned{SpotifyDataReader::kReadOpening} : 0u;
    if (self->m_isHighPriority) flags |= SpotifyDataReader::kReadHighPriority;
    std::uint64_t bytes = static_cast<std::uint64_t>(size) * count;
    const bool fetched = self->m_filePosition >= 0 &&
                         self->m_dataReader->readDataIntoBuffer(
                             destination, static_cast<std::uint64_t>(self->m_filePosition), &bytes, flags, self);
    if (!fetched) {
        // The decoder takes a set error number as a read error, not the end of the stream.
        self->readFailed_ = self->m_filePosition >= 0;
        errno = EIO;
        return 0;
    }
    self->m_filePosition += static_cast<std::int64_t>(bytes);
    errno = 0;
    return size == 0 ? 0 : static_cast<std::size_t>(bytes) / size;
}

int SpotifyFileReader::seek(void* source, ogg_int64_t offset, int origin) {
    auto* self = static_cast<SpotifyFileReader*>(source);
    switch (origin) {
    case SEEK_SET:
        self->m_filePosition = offset;
        break;
    case SEEK_CUR:
        self->m_filePosition += offset;
        break;
    case SEEK_END:
        self->m_filePosition = static_cast<std::int64_t>(self->m_dataReader->fileSize()) + offset;
        break;
    default:
        break;
    }
    return 0;
}

long SpotifyFileReader::tell(void* source) {
    return static_cast<long>(static_cast<SpotifyFileReader*>(source)->m_filePosition);
}

}  // namespace mixlo
