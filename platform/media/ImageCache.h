// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/ui/Image.h"

namespace mixlo {

// Images by key, the least recently used dropped once their pixels pass a
// budget (64 MiB by default): what a platform's memory-pressure eviction
// would do. Any thread.
class ImageCache {
public:
    explicit ImageCache(std::size_t budgetBytes = 64u << 20) : budget_(budgetBytes) {}

    Ref<Image> object(const std::string& key);
    void setObject(const std::string& key, Ref<Image> image);
    void removeObject(const std::string& key);
    void removeAllObjects();
    std::size_t totalBytes() const;

private:
    struct Entry {
        Ref<Image> image;
        std::size_t bytes;
        std::list<std::string>::iterator order;
    };
    void evict();  // with mutex_ held

    std::size_t budget_;
    mutable std::mutex mutex_;
    std::list<std::string> order_;  // most recent first
    std::unordered_map<std::string, Entry> entries_;
    std::size_t total_ = 0;
};

}  // namespace mixlo
