// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaDataSource.h"

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaDataSource, Object) {
    builder.property("state", [](PVMediaDataSource& d) { return Value(d.state()); });
}

PVMediaDataSource::~PVMediaDataSource() {
    if (loadOperation_) loadOperation_->cancel();
}

namespace {

// The data sources' queue: one load at a time, in the background.
struct DataSourceQueue : OperationQueue {
    DataSourceQueue() : OperationQueue(1) { setWorkerThreadDeference(19); }
};

}  // namespace

OperationQueue& PVMediaDataSource::queue() { return SharedInstance<DataSourceQueue>::get(); }

void PVMediaDataSource::clearContent() {
    items_.clear();
    sections_.reset();
}

void PVMediaDataSource::startLoad(int newState, Work work) {
    if (loadOperation_) loadOperation_->cancel();
    std::uint64_t generation = ++generation_;
    setState(newState);
    WeakRef<PVMediaDataSource> weak(this);
    loadOperation_ = make<Operation>([work = std::move(work), weak, generation](Operation& operation) {
        std::optional<Result> result = work(operation);
        if (!result || operation.isCancelled()) return;
        RunLoop::main().dispatchAsync([weak, generation, result = std::move(*result)]() mutable {
            Ref<PVMediaDataSource> self = weak.lock();
            if (!self || self->generation_ != generation) return;  // a later load owns the list now
            self->loadOperation_ = nullptr;
            self->apply(std::move(result));
        });
    });
    loadOperation_->setQueuePriority(QueuePriority::VeryLow);
    queue().addOperation(loadOperation_);
}

void PVMediaDataSource::apply(Result result) {
    items_ = std::move(result.items);
    representativeItems_ = std::move(result.representativeItems);
    readRepresentativeItems_ = std::move(result.readRepresentativeItems);
    sections_ = std::move(result.sections);
    setState(StateLoaded);
}

const std::vector<Ref<Object>>& PVMediaDataSource::representativeItems() const {
    if (readRepresentativeItems_) {
        auto read = std::move(readRepresentativeItems_);
        readRepresentativeItems_ = nullptr;
        representativeItems_ = read();
    }
    return representativeItems_;
}

std::optional<PVMediaContentSection> PVMediaDataSource::rangeOfSection(std::size_t section) const {
    if (!sections_) {
        if (section != 0) return std::nullopt;
        return PVMediaContentSection{"", 0, items_.size()};
    }
    if (section >= sections_->size()) return std::nullopt;
    return (*sections_)[section];
}

std::optional<std::vector<std::string>> PVMediaDataSource::sectionTitles() const {
    if (!sections_) return std::nullopt;
    std::vector<std::string> titles;
    for (const auto& s : *sections_) titles.push_back(s.title);
    return titles;
}

std::size_t PVMediaDataSource::numberOfSections() const {
    if (state_ == StateLoading) return 0;
    return sections_ ? sections_->size() : 1;
}

std::size_t PVMediaDataSource::numberOfRowsInSection(std::size_t section) const {
    auto range = rangeOfSection(section);
    return range ? range->length : 0;
}

Ref<Object> PVMediaDataSource::entityAtIndexPath(IndexPath path) const {
    std::size_t index = indexInItemsArrayForIndexPath(path);
    return index == kNotFound ? nullptr : items_[index];
}

bool PVMediaDataSource::containsItemWithIndexPath(IndexPath path) const {
    return indexInItemsArrayForIndexPath(path) != kNotFound;
}

std::size_t PVMediaDataSource::indexInItemsArrayForIndexPath(IndexPath path) const {
    if (state_ != StateLoaded || path.section < 0 || path.row < 0) return kNotFound;
    auto range = rangeOfSection(static_cast<std::size_t>(path.section));
    if (!range || static_cast<std::uint64_t>(path.row) >= range->length) return kNotFound;
    std::size_t index = range->location + static_cast<std::size_t>(path.row);
    return index < items_.size() ? index : kNotFound;
}

std::optional<IndexPath> PVMediaDataSource::indexPathOfItemWithValue(const Value& value,
                                                                     std::string_view property) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i] || items_[i]->valueForKey(property) != value) continue;
        if (!sections_) return IndexPath{0, static_cast<int>(i)};
        for (std::size_t s = 0; s < sections_->size(); ++s) {
            const auto& section = (*sections_)[s];
            if (i >= section.location && i < section.location + section.length)
                return IndexPath{static_cast<int>(s), static_cast<int>(i - section.location)};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

PVMediaSectionTitling sectionTitlingForKey(const std::string& key) {
    PVMediaSectionTitling titling{key, nullptr, PVMediaObjectExtendedInfoDataSource::isPropertyExtendedInfo(key)};
    // Without the application's provider the base answers (tempo rounds to a whole number).
    Ref<PVMediaObjectExtendedInfoDataSource> provider = PVMediaObjectExtendedInfoDataSource::sharedDataSource();
    if (!provider) provider = make<PVMediaObjectExtendedInfoDataSource>();
    titling.transformer = provider->valueTransformerForProperty(key);
    return titling;
}

}  // namespace mixlo
