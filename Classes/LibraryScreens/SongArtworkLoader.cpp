// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/SongArtworkLoader.h"

#include "platform/runtime/RunLoop.h"

namespace mixlo {

OperationQueue& SongArtworkLoader::queue() {
    static OperationQueue queue;
    return queue;
}

void SongArtworkLoader::cancel() {
    if (current_->operation) current_->operation->cancel();
    current_->operation = nullptr;
}

void SongArtworkLoader::load(const Ref<MusicItem>& item, int pixels, std::function<void(Ref<Image>)> show) {
    cancel();
    if (!item || !item->hasArtwork()) return;
    std::weak_ptr<Current> current = current_;
    auto load = make<Operation>([current, item, pixels, show = std::move(show)](Operation& operation) {
        if (operation.isCancelled()) return;
        Ref<Image> image = item->artwork(pixels, pixels);
        if (!image) return;
        Ref<Operation> self(&operation);
        RunLoop::main().dispatchAsync([current, self, image, show] {
            // Only the view's current load shows.
            std::shared_ptr<Current> now = current.lock();
            if (!now || self->isCancelled() || now->operation != self) return;
            now->operation = nullptr;
            show(image);
        });
    });
    current_->operation = load;
    queue_->addOperation(load);
}

}  // namespace mixlo
