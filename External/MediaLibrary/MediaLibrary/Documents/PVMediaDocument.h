// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/ui/Image.h"

namespace mixlo {

// One imported audio file: where it is (following renames in its folder),
// whether it is on the device, and its title, artist, artwork, duration and
// size. The file is read in place on a shared queue; every field changes on
// the main thread. Archived as a dictionary with a bookmark of the file.
class PVMediaDocument : public Object {
    MIXLO_OBJECT(PVMediaDocument)
public:
    enum Status : std::int64_t { Undetermined = 0, NotOnDevice = 1, Downloading = 2, Ready = 3, Failed = 4 };

    explicit PVMediaDocument(const Url& fileURL);
    ~PVMediaDocument() override;
    // Nil (with one log line) when the bookmark does not resolve.
    static Ref<PVMediaDocument> documentWithURLBookmarkData(const Data& bookmark);
    // Nil without a bookmark, or when it does not resolve; the stored fields
    // are set and a fresh status check starts.
    static Ref<PVMediaDocument> documentWithArchive(const Dictionary& archive);
    // {"urlBookmarkData", "name", "artist", "duration", "fileSize"}; empty
    // (with one log line) when the file cannot be bookmarked.
    Dictionary archive() const;

    static OperationQueue& sharedQueue();

    const Url& URL() const { return url_; }
    void setURL(Url url) { setAndNotify(url_, std::move(url), "URL"); }
    std::int64_t status() const { return status_; }
    void setStatus(std::int64_t status) { setAndNotify(status_, status, "status"); }
    Ref<Error> error() const { return error_; }
    const std::string& name() const { return name_; }
    const std::string& artist() const { return artist_; }
    Ref<Image> artworkImage() const { return artworkImage_; }
    Ref<Image> smallArtworkImage() const { return smallArtworkImage_; }
    std::int64_t duration() const { return duration_; }
    std::int64_t fileSize() const { return fileSize_; }
    Ref<Operation> downloadOperation() const { return downloadOperation_; }
    Ref<Operation> metadataOperation() const { return metadataOperation_; }
    // The installed provider's answers; nothing is kept.
    Value bpm();
    Value key();

    void updateStatus();
    void download();

    // Same URL, or the same object.
    bool isEqual(const Object& other) const;
    std::size_t hash() const;

private:
    struct Metadata;
    static Metadata readMetadata(const std::string& path);
    void apply(const Metadata& metadata);
    void followFolder();
    void itemChanged(const std::string& path);

    Url url_;
    std::int64_t status_ = Undetermined;
    Ref<Error> error_;
    std::string name_, artist_;
    Ref<Image> artworkImage_, smallArtworkImage_;
    std::int64_t duration_ = 0, fileSize_ = 0;
    Ref<Operation> downloadOperation_, metadataOperation_;
    std::uint64_t device_ = 0, inode_ = 0;
    int watchToken_ = 0;
};

}  // namespace mixlo
