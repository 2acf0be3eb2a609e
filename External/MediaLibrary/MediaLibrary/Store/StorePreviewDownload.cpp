// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/StorePreviewDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "External/MediaLibrary/MediaLibrary/Store/PVAccessor.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreConfiguration.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

namespace {

HttpClient& previewClient() {
    static HttpClient client;
    return client;
}

Ref<Error> previewError(StorePreviewErrorCode code, const std::string& text) {
    return Error::make(kStorePreviewErrorDomain, code, text);
}

// The folder as a private one of this user: made 0700, and refused when it
// is a link or someone else's.
bool privateFolder(const std::string& folder, Ref<Error>* error) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return setError(error,
                        previewError(kStorePreviewNotSaved, "Cannot make " + folder + ": " + std::strerror(errno)));
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return setError(error, previewError(kStorePreviewNotSaved, folder + " is not a private folder"));
    ::chmod(folder.c_str(), 0700);
    return true;
}

std::string writePreview(const std::string& folder, const std::string& bytes, Ref<Error>* error) {
    if (!privateFolder(folder, error)) return {};
    std::string pattern = folder + "/preview-XXXXXX.mp4";
    const int fd = ::mkstemps(pattern.data(), 4);  // 0600, made exclusively
    if (fd < 0) {
        setError(error,
                 previewError(kStorePreviewNotSaved, std::string("Cannot save the preview: ") + std::strerror(errno)));
        return {};
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(pattern.c_str());
        setError(error, previewError(kStorePreviewNotSaved, "Cannot save the preview"));
        return {};
    }
    return pattern;
}

}  // namespace

std::string StorePreviewDownload::defaultFolder() { return AppFolders::caches() + "/StorePreviews"; }

void StorePreviewDownload::removeLeftovers(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) std::filesystem::remove(entry.path(), ec);
}

void StorePreviewDownload::fetch(const std::string& url, const std::string& caFile, const std::string& folder,
                                 Completion completion) {
    if (storeUrlOrigin(url).empty()) {
        RunLoop::main().dispatchAsync([completion] {
            completion({}, previewError(kStorePreviewAddressRefused, "The preview's address is not a plain https one"));
        });
        return;
    }
    HttpRequest request;
    request.url = url;
    request.bodyLimit = kBodyLimit;
    request.maxRedirects = kMaxRedirects;
    request.caFile = caFile;
    previewClient().send(request, [folder, completion](HttpResponse response, Ref<Error> error) {
        if (error || response.status != 200) {
            completion(
                {}, previewError(kStorePreviewNotLoaded,
                                 error ? "The preview could not be loaded: " + error->localizedDescription()
                                       : "The preview could not be loaded: HTTP " + std::to_string(response.status)));
            return;
        }
        // Only the container the store serves previews in goes to the decoders.
        if (response.body.size() < 8 || response.body.compare(4, 4, "ftyp") != 0) {
            completion({}, previewError(kStorePreviewNotAVideo, "The preview is not an MP4 video"));
            return;
        }
        auto body = std::make_shared<std::string>(std::move(response.body));
        PVAccessor::sharedQueue().addOperation([folder, completion, body](Operation&) {
            Ref<Error> failure;
            std::string path = writePreview(folder, *body, &failure);
            RunLoop::main().dispatchAsync([completion, path, failure] { completion(path, failure); });
        });
    });
}

}  // namespace mixlo
