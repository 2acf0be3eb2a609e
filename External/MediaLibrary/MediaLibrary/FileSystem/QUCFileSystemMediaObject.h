// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/OperationQueue.h"

namespace mixlo {

// One audio or video file: identified by its file URL, its tags read once,
// when first asked for, on a shared queue (5 at once) and applied on the
// main thread in one step. Fields: main thread.
class QUCFileSystemMediaObject : public QUCMediaObject {
    MIXLO_OBJECT(QUCFileSystemMediaObject)
public:
    QUCFileSystemMediaObject() = default;
    QUCFileSystemMediaObject(const Url& fileURL, QUCMediaSource* source);
    ~QUCFileSystemMediaObject() override;

    // The file a stored bookmark refers to now (following a move inside the
    // indexed folders of `library`, the default library when null); nil, with
    // one log line naming the recorded path, when it is gone.
    static Ref<QUCFileSystemMediaObject> fileSystemMediaObjectFromURLBookmarkData(const std::optional<Data>& bookmark,
                                                                                  MusicLibrary* library = nullptr);
    static OperationQueue& queue();

    std::optional<Url> URL() const override { return QUCMediaObject::URL(); }
    void setURL(const Url& url);
    // Weak, as in every media object: the source's URL map holds its objects.
    using QUCMediaObject::setContentType;
    using QUCMediaObject::setMediaSource;
    using QUCMediaObject::setModificationDate;
    using QUCMediaObject::setName;

    // The stored attributes; the first ask starts their load and answers nil.
    std::optional<Dictionary> attributes() override;
    // Stores them and posts the attributes notification.
    void setAttributes(Dictionary attributes);
    void loadAttributes();
    bool isLoadingAttributes() const { return loadingAttributes_; }
    Ref<Operation> loadOperation() const { return loadOperation_; }

    // The first embedded picture that decodes, read from the file on every call.
    Ref<Image> artworkImage() override;

protected:
    Size thumbnailMaximumSize() const override { return {256, 256}; }

private:
    bool loadingAttributes_ = false;
    Ref<Operation> loadOperation_;
};

}  // namespace mixlo
