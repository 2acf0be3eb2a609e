// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mixlo {

// Where streamed audio is delivered: an https base and the authorities its
// certificate is checked against (empty: the system's).
struct StreamDelivery {
    std::string base;
    std::string caFile;
};

// The streaming client's error codes.
enum StreamError {
    kStreamOK = 0,
    kStreamNoTrackFileReader = 3,  // the track cannot be read (its id is not one)
    kStreamBadStatus = 20,         // a reply other than 206 to a range request
    kStreamBadRange = 21,          // a reply with a missing or different range, or more bytes than asked
    kStreamSizeChanged = 22,       // the file's size changed between two replies
    kStreamSizeTooLarge = 23,      // a reply gave a size past kStreamMaximumFileSize
    kStreamAborted = 24,           // the reader was stopped (its track unloaded)
};
// No streamed song comes near this (an hour of lossless stereo is under 1 GiB);
// a larger size in a reply is refused rather than believed.
inline constexpr std::uint64_t kStreamMaximumFileSize = std::uint64_t{4} << 30;
// The message text of a code.
std::string streamErrorMessage(int code);

// 1 to 64 ASCII letters and digits: safe as one path segment.
bool isStreamTrackId(const std::string& id);

// Reads one streamed track's audio file by HTTP range requests on a
// keep-alive connection of its own: GET {base}/stream/v1/tracks/{id}/audio
// with the bitrate code as given. The address is built from the configured
// base and the checked id, never from a reply. Each request carries the
// token the provider gives at that moment, so a refreshed token takes over
// between two reads without interrupting the stream.
//
// Ready once a reply's Content-Range gave the file's size. A read fetches
// [position, position + count) and answers the bytes that arrived, moving
// the position by as many: fewer when the connection dropped, 0 after
// `stallSeconds` without a byte or on a reply that says to ask again later
// (401, 408, 429, 5xx), or when a request's overall deadline passed (a
// server that sends a trickle). Those are not errors; the next read asks for
// the rest. Any other status than 206, a reply whose range is not the one
// asked for, more bytes than asked, a size that changes or one past
// kStreamMaximumFileSize set the error state for good, and so does abort().
// Calls block: one reading thread at a time; abort() may come from any thread.
class StreamTrackFileReader {
public:
    using TokenProvider = std::function<std::string()>;
    struct Options {
        int bitrate = 0;
        long stallSeconds = 5;
        long connectTimeoutSeconds = 10;
        // The longest one request may take, however steadily bytes come.
        long fetchDeadlineSeconds = 15;
    };

    // Nothing, with kStreamNoTrackFileReader in `error`, when `trackId` is
    // not 1 to 64 letters and digits.
    static std::unique_ptr<StreamTrackFileReader> create(const StreamDelivery& delivery, const std::string& trackId,
                                                         TokenProvider token, Options options, int* error);
    ~StreamTrackFileReader();
    StreamTrackFileReader(const StreamTrackFileReader&) = delete;
    StreamTrackFileReader& operator=(const StreamTrackFileReader&) = delete;

    // A reader of the same file on a keep-alive connection of its own,
    // knowing what this one knows of the size, so two threads can read the
    // file at once. Make it before this reader is read from another thread.
    std::unique_ptr<StreamTrackFileReader> anotherConnection() const;
    // Asks for the first byte while the size is unknown.
    bool isReady();
    // Whether a reply gave the size, without asking.
    bool hasSize() const { return sized_ && error_.load() == kStreamOK; }
    std::uint64_t size() const { return size_; }
    std::uint64_t position() const { return position_; }
    // From the start of the file; false past its end or before it is ready.
    bool seek(std::uint64_t offset);
    std::size_t read(void* buffer, std::size_t count);
    // Reads at `offset`, also before the reader is ready: then the reply
    // makes it ready, so one request brings the bytes and the size.
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t count);
    int errorState() const { return error_; }
    // Ends the request under way at once and every later one: the reader
    // answers nothing from here on, with kStreamAborted. Any thread.
    void abort();
    // Ends the request under way at once, as a dropped connection would
    // (nothing arrived, no error); later requests go out as usual. Any thread.
    void cancelRequest() { cancels_.fetch_add(1); }

private:
    struct Fetch;
    StreamTrackFileReader(std::string url, std::string caFile, TokenProvider token, Options options);
    // Fetches [from, from + count) into `buffer`; the bytes that arrived.
    std::size_t fetch(std::uint64_t from, std::size_t count, char* buffer);
    void fail(int code);

    const std::string url_, caFile_;
    TokenProvider token_;
    Options options_;
    void* easy_ = nullptr;  // the connection, kept between requests
    std::uint64_t size_ = 0, position_ = 0;
    bool sized_ = false;
    std::atomic<int> error_{kStreamOK};
    std::atomic<bool> aborted_{false};
    std::atomic<std::uint64_t> cancels_{0};
};

}  // namespace mixlo
