// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Documents/PVPickedDocumentCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace mixlo {

namespace {

enum class Format { MpegAudio, Mpeg4, Aiff, Caf, Wave, Ogg, Flac };

std::optional<Format> formatForExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const std::array<std::pair<std::string_view, Format>, 14> table{{
        {"mp3", Format::MpegAudio},
        {"mp4", Format::Mpeg4},
        {"m4a", Format::Mpeg4},
        {"m4v", Format::Mpeg4},
        {"aif", Format::Aiff},
        {"aiff", Format::Aiff},
        {"aifc", Format::Aiff},
        {"caf", Format::Caf},
        {"wav", Format::Wave},
        {"ogg", Format::Ogg},
        {"oga", Format::Ogg},
        {"ogv", Format::Ogg},
        {"ogx", Format::Ogg},
        {"flac", Format::Flac},
    }};
    for (const auto& [extension, format] : table)
        if (extension == ext) return format;
    return std::nullopt;
}

bool startsWith(const unsigned char* bytes, std::size_t size, std::size_t at, std::string_view text) {
    return size >= at + text.size() && std::memcmp(bytes + at, text.data(), text.size()) == 0;
}

bool contentAgrees(Format format, const unsigned char* b, std::size_t n) {
    switch (format) {
    case Format::MpegAudio:
        return startsWith(b, n, 0, "ID3") || (n >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0);
    case Format::Mpeg4:
        return startsWith(b, n, 4, "ftyp");
    case Format::Aiff:
        return startsWith(b, n, 0, "FORM") && (startsWith(b, n, 8, "AIFF") || startsWith(b, n, 8, "AIFC"));
    case Format::Caf:
        return startsWith(b, n, 0, "caff");
    case Format::Wave:
        return startsWith(b, n, 0, "RIFF") && startsWith(b, n, 8, "WAVE");
    case Format::Ogg:
        return startsWith(b, n, 0, "OggS");
    case Format::Flac:
        return startsWith(b, n, 0, "fLaC");
    }
    return false;
}

std::nullopt_t fail(Ref<Error>* error, PVPickedDocumentError code, std::string message) {
    setError(error, Error::make(kPVPickedDocumentErrorDomain, code, std::move(message)));
    return std::nullopt;
}

}  // namespace

bool isPickableDocumentName(std::string_view name) { return formatForExtension(name).has_value(); }

std::optional<std::string> acceptPickedDocument(const std::string& path, Ref<Error>* error) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return fail(error, PVPickedDocumentErrorNotFound, "The file name is empty or holds a NUL byte.");
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return fail(error, PVPickedDocumentErrorNotFound, std::string("No such file: ") + std::strerror(errno));
    const std::string real(resolved.get());
    const std::optional<Format> format = formatForExtension(real);
    // Opened without blocking and without following a link swapped in since,
    // then checked on the descriptor itself, so nothing can change between.
    const int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        struct stat info {};
        if (::stat(real.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return fail(error, PVPickedDocumentErrorNotARegularFile, "Not a regular file.");
        return fail(error, PVPickedDocumentErrorUnreadable, std::string("Cannot read the file: ") + std::strerror(e));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return fail(error, PVPickedDocumentErrorNotARegularFile, "Not a regular file.");
    if (!format) return fail(error, PVPickedDocumentErrorUnsupportedType, "Not a kind of file the list opens.");
    std::array<unsigned char, 12> head{};
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return fail(error, PVPickedDocumentErrorUnreadable,
                        std::string("Cannot read the file: ") + std::strerror(errno));
        if (n == 0) break;
        got += std::size_t(n);
    }
    if (!contentAgrees(*format, head.data(), got))
        return fail(error, PVPickedDocumentErrorContentMismatch, "The file's content does not match its extension.");
    return real;
}

}  // namespace mixlo
