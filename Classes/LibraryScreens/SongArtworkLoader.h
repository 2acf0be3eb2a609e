// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "platform/media/MusicItem.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/ui/Image.h"

namespace mixlo {

// A view's song artwork, decoded on one worker (one picture at a time):
// by default the one shared by all song rows and tiles, else the one a
// family of rows names; shown on the main thread. A view holds
// at most one load: a new one, or `cancel`, supersedes the last, whose
// picture then never shows; the loader's end ends its load. Main thread.
class SongArtworkLoader {
public:
    SongArtworkLoader() = default;
    explicit SongArtworkLoader(OperationQueue& queue) : queue_(&queue) {}
    SongArtworkLoader(const SongArtworkLoader&) = delete;
    SongArtworkLoader& operator=(const SongArtworkLoader&) = delete;
    ~SongArtworkLoader() { cancel(); }

    static OperationQueue& queue();
    // Decodes `item`'s artwork at `pixels` square; `show` gets it (never null).
    void load(const Ref<MusicItem>& item, int pixels, std::function<void(Ref<Image>)> show);
    void cancel();

private:
    struct Current {
        Ref<Operation> operation;
    };
    std::shared_ptr<Current> current_ = std::make_shared<Current>();
    OperationQueue* queue_ = &queue();
};

}  // namespace mixlo
