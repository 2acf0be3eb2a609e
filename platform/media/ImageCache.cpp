// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/ImageCache.h"

namespace mixlo {

Ref<Image> ImageCache::object(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.order);
    return it->second.image;
}

void ImageCache::setObject(const std::string& key, Ref<Image> image) {
    if (!image) {
        removeObject(key);
        return;
    }
    std::size_t bytes =
        static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight()) * 4;
    Ref<Image> dropped;
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(key); it != entries_.end()) {
        total_ -= it->second.bytes;
        order_.erase(it->second.order);
        dropped = std::move(it->second.image);
        entries_.erase(it);
    }
    order_.push_front(key);
    entries_[key] = Entry{std::move(image), bytes, order_.begin()};
    total_ += bytes;
    evict();
}

void ImageCache::removeObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    total_ -= it->second.bytes;
    order_.erase(it->second.order);
    entries_.erase(it);
}

void ImageCache::removeAllObjects() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    order_.clear();
    total_ = 0;
}

std::size_t ImageCache::totalBytes() const {
    std::lock_guard lock(mutex_);
    return total_;
}

void ImageCache::evict() {
    // The newest entry stays even when it alone passes the budget.
    while (total_ > budget_ && order_.size() > 1) {
        auto it = entries_.find(order_.back());
        total_ -= it->second.bytes;
        entries_.erase(it);
        order_.pop_back();
    }
}

}  // namespace mixlo
