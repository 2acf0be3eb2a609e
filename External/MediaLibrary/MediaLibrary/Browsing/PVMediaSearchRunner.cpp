// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSearchRunner.h"

#include <algorithm>
#include <array>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

constexpr std::array<const char*, 3> kSearchKeys{"title", "artist", "albumTitle"};

struct SearchQueue : OperationQueue {
    SearchQueue() : OperationQueue(1) { setWorkerThreadDeference(19); }
};

}  // namespace

MIXLO_DEFINE_CLASS(PVMediaSearchRunner, Object) {}

std::string titleForSearchSectionKey(const std::string& key) {
    if (key == "title") return localizedString("Songs");
    if (key == "artist") return localizedString("Artists");
    if (key == "albumTitle") return localizedString("Albums");
    return "";
}

PVMediaSearchRunner::PVMediaSearchRunner(Ref<MusicLibrary> library) : library_(std::move(library)) {}

PVMediaSearchRunner::~PVMediaSearchRunner() {
    if (pendingSearch_) pendingSearch_->invalidate();
    if (queryOperation_) queryOperation_->cancel();
}

OperationQueue& PVMediaSearchRunner::queue() { return SharedInstance<SearchQueue>::get(); }

void PVMediaSearchRunner::reload() const {
    if (onReload) onReload();
}

void PVMediaSearchRunner::setSearching(bool searching) { searching_ = searching; }

bool PVMediaSearchRunner::holdsResults() const {
    if (!sections_) return false;
    for (const auto& s : *sections_)
        if (!s.items.empty()) return true;
    return false;
}

void PVMediaSearchRunner::stopRunning() {
    if (queryOperation_) queryOperation_->cancel();
    queryOperation_ = nullptr;
    ++tag_;
}

void PVMediaSearchRunner::searchTextDidChange(const std::string& text) {
    if (pendingSearch_) pendingSearch_->invalidate();
    pendingSearch_ = nullptr;
    if (text.empty()) {
        sections_.reset();
        stopRunning();
        currentSearchTerm_.reset();
        setSearching(false);
        reload();
        if (onPlaceholder) onPlaceholder(false, true);
        return;
    }
    currentSearchTerm_ = text;
    WeakRef<PVMediaSearchRunner> weak(this);
    pendingSearch_ = RunLoop::main().performAfterDelay(kTypingPause, [weak, text] {
        if (auto self = weak.lock()) {
            self->pendingSearch_ = nullptr;
            self->search(text);
        }
    });
    if (!sections_) setSearching(true);
}

bool PVMediaSearchRunner::cancel() {
    if (pendingSearch_) pendingSearch_->invalidate();
    pendingSearch_ = nullptr;
    stopRunning();
    if (!searching_) return false;
    setSearching(false);
    if (onLoadingView) onLoadingView(false);
    return true;
}

void PVMediaSearchRunner::search(const std::string& text) {
    stopRunning();
    setSearching(false);
    if (!sections_) sections_.emplace();

    // The snapshot: the worker reads nothing of this runner.
    std::vector<MediaPredicate> extra;
    if (UserDefaults::standard().boolForKey(kPVMediaHideiTunesMatchItems))
        extra.push_back(MediaPredicate::equal("isCloudItem", std::int64_t{0}));
    Fetch fetch = fetch_;
    if (!fetch) {
        Ref<MusicLibrary> library = library_ ? library_ : MusicLibrary::defaultLibrary();
        fetch = [library](const std::vector<MediaPredicate>& predicates, Ref<Error>*) {
            return std::optional(MusicQuery(predicates).items(library.get()));
        };
    }
    std::uint64_t tag = tag_;
    WeakRef<PVMediaSearchRunner> weak(this);
    auto post = [weak, tag](std::function<void(PVMediaSearchRunner&)> step) {
        RunLoop::main().dispatchAsync([weak, tag, step = std::move(step)] {
            auto self = weak.lock();
            if (self && self->isCurrent(tag)) step(*self);
        });
    };
    queryOperation_ = make<Operation>([text, extra, fetch, post](Operation& operation) {
        for (const char* key : kSearchKeys) {
            if (operation.isCancelled()) return;
            std::vector<MediaPredicate> predicates{MediaPredicate::contains(key, text)};
            predicates.insert(predicates.end(), extra.begin(), extra.end());
            Ref<Error> error;
            auto items = fetch(predicates, &error);
            if (!items) {
                post([error](PVMediaSearchRunner& self) { self.fail(error); });
                return;
            }
            post([key = std::string(key), items = std::move(*items)](PVMediaSearchRunner& self) mutable {
                self.deliver(key, std::move(items));
            });
        }
        if (!operation.isCancelled()) post([](PVMediaSearchRunner& self) { self.finish(); });
    });
    queryOperation_->setQueuePriority(QueuePriority::VeryLow);
    setSearching(true);
    if (onLoadingView) onLoadingView(true);
    queue().addOperation(queryOperation_);
    reload();
}

void PVMediaSearchRunner::deliver(const std::string& key, std::vector<Ref<MusicItem>> items) {
    if (searching_) {
        setSearching(false);
        if (onLoadingView) onLoadingView(false);
    }
    if (!sections_) sections_.emplace();
    auto& sections = *sections_;
    auto at = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.key == key; });
    if (at != sections.end()) {
        if (items.empty())
            sections.erase(at);
        else
            at->items = std::move(items);
    } else if (!items.empty()) {
        std::size_t position = sections.size();
        if (key == "title")
            position = 0;
        else if (key == "artist")
            position = !sections.empty() && sections[0].key == "title" ? 1 : 0;
        sections.insert(sections.begin() + static_cast<std::ptrdiff_t>(std::min(position, sections.size())),
                        {key, std::move(items)});
    }
    reload();
}

void PVMediaSearchRunner::finish() {
    queryOperation_ = nullptr;
    if (searching_) {
        setSearching(false);
        if (onLoadingView) onLoadingView(false);
        sections_.reset();
        reload();
        return;
    }
    if (onPlaceholder) onPlaceholder(!holdsResults(), !holdsResults());
}

void PVMediaSearchRunner::fail(const Ref<Error>& error) {
    queryOperation_ = nullptr;
    log("Error: the music library search failed: %@", error);
    if (searching_) {
        setSearching(false);
        if (onLoadingView) onLoadingView(false);
        reload();
    }
    if (onPlaceholder) onPlaceholder(!holdsResults(), true);
}

}  // namespace mixlo
