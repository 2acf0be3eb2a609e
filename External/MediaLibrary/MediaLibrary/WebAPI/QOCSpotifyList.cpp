// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyList.h"

#include <algorithm>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/net/UrlEncoding.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyListPage, Object) {}
MIXLO_DEFINE_CLASS(QOCSpotifyList, Object) {
    builder.property("items", [](QOCSpotifyList& l) { return toValue(l.items()); });
}

namespace {

Ref<Error> listError(QOCSpotifyListErrorCode code, const char* text) {
    return Error::make(QOCSpotifyListErrorDomain, code, text);
}

}  // namespace

Ref<QOCSpotifyListPage> QOCSpotifyListPage::fromJSON(const nlohmann::json& page,
                                                     std::vector<Ref<QOCSpotifyObject>> items, Ref<Error>* error) {
    auto result = make<QOCSpotifyListPage>();
    auto number = [&](const char* key, std::uint64_t& into) {
        const nlohmann::json* value = normalisedValue(page, key);
        if (!value) return true;
        if (!value->is_number_unsigned() && !(value->is_number_integer() && value->get<std::int64_t>() >= 0))
            return false;
        into = value->get<std::uint64_t>();
        return true;
    };
    auto text = [&](const char* key, std::string& into) {
        const nlohmann::json* value = normalisedValue(page, key);
        if (value && !value->is_string()) return false;
        into = normalisedString(page, key).value_or("");
        return true;
    };
    if (!page.is_object() || !number("limit", result->limit_) || !number("total", result->total_) ||
        !number("offset", result->offset_) || !text("href", result->href_) || !text("next", result->next_) ||
        !text("previous", result->previous_)) {
        setError(error, spotifyError(QOCSpotifyErrorUnexpectedResponse));
        return nullptr;
    }
    result->items_ = std::move(items);
    return result;
}

QOCSpotifyList::QOCSpotifyList(QOCSpotifySessionManager& manager) : manager_(manager) {}

QOCSpotifyList::~QOCSpotifyList() { cancelAllPagesLoad(); }

void QOCSpotifyList::addPage(const Ref<QOCSpotifyListPage>& page) {
    if (!page) return;
    if (page->offset() == 0) clear();
    // Items go after those of every page before it in offset order, so pages
    // arriving out of order still end in collection order.
    std::size_t pageIndex = 0, itemIndex = 0;
    for (; pageIndex < pages_.size() && pages_[pageIndex]->offset() <= page->offset(); ++pageIndex) {
        if (pages_[pageIndex]->offset() == page->offset()) return;  // already here
        itemIndex += pages_[pageIndex]->items().size();
    }
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(pageIndex), page);
    if (page->items().empty()) return;
    std::vector<std::size_t> indexes(page->items().size());
    for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = itemIndex + i;
    willChange(ChangeKind::Insertion, indexes, "items");
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(itemIndex), page->items().begin(), page->items().end());
    didChange(ChangeKind::Insertion, indexes, "items");
}

void QOCSpotifyList::clear() {
    if (!items_.empty()) {
        std::vector<std::size_t> indexes(items_.size());
        for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
        willChange(ChangeKind::Removal, indexes, "items");
        auto removed = std::move(items_);  // released after the announcement
        items_.clear();
        didChange(ChangeKind::Removal, indexes, "items");
    }
    pages_.clear();
    ++generation_;
    cancelAllPagesLoad();
}

void QOCSpotifyList::cancelAllPagesLoad() {
    if (!allPages_) return;
    auto promise = allPages_->promise;
    allPages_.reset();
    promise.reject(listError(QOCSpotifyListCancelled, "The load was cancelled"));
}

Promise<Ref<QOCSpotifyListPage>> QOCSpotifyList::loadNextPage() {
    if (nextPagePromise_ && nextPagePromise_->isPending()) return *nextPagePromise_;
    Ref<QOCSpotifyListPage> last = pages_.empty() ? nullptr : pages_.back();
    if (!last || last->isLastPage()) return Promise<Ref<QOCSpotifyListPage>>::fulfilled(last);
    Promise<Ref<QOCSpotifyListPage>> promise;
    nextPagePromise_ = promise;
    WeakRef<QOCSpotifyList> weak(this);
    const unsigned generation = generation_;
    manager_.GET(last->next())
        .then([weak, generation, promise](const QOCSpotifySessionManager::Response& response) {
            auto page = Ref<QOCSpotifyListPage>(dynamic_cast<QOCSpotifyListPage*>(response.mapped.get()));
            auto self = weak.lock();
            if (self && page && generation == self->generation_) self->addPage(page);
            promise.fulfil(page);
        })
        .catchError([promise](const Ref<Error>& error) { promise.reject(error); });
    return promise;
}

Promise<Nothing> QOCSpotifyList::loadAllPages() {
    Ref<QOCSpotifyListPage> last = pages_.empty() ? nullptr : pages_.back();
    if (!last || last->isLastPage()) return Promise<Nothing>::fulfilled({});
    cancelAllPagesLoad();
    // A page size of 0 would never step forward.
    if (last->limit() == 0)
        return Promise<Nothing>::rejected(listError(QOCSpotifyListBadPaging, "The list cannot be paged"));
    // A collection past kMaxItems is not loaded whole: nothing is sent.
    if (last->total() > kMaxItems)
        return Promise<Nothing>::rejected(listError(QOCSpotifyListTooLong, "The list is longer than can be loaded"));
    AllPages all;
    auto parts = parseUrl(last->href());
    all.path = parts ? parts->path : "/";
    for (const auto& [key, value] : queryAsDictionary(last->href()))
        if (key != "offset") all.parameters.emplace_back(key, value);
    for (std::uint64_t o = last->offset() + last->limit(); o < last->total(); o += last->limit())
        all.offsets.push_back(o);
    auto promise = all.promise;
    allPages_ = std::move(all);
    startPageLoads();
    return promise;
}

void QOCSpotifyList::startPageLoads() {
    if (!allPages_) return;
    AllPages& all = *allPages_;
    if (all.offsets.empty() && all.inFlight == 0) {
        auto promise = all.promise;
        allPages_.reset();
        promise.fulfil({});
        return;
    }
    WeakRef<QOCSpotifyList> weak(this);
    while (all.inFlight < kMaxParallelLoads && !all.offsets.empty()) {
        auto parameters = all.parameters;
        parameters.emplace_back("offset", std::to_string(all.offsets.front()));
        all.offsets.pop_front();
        ++all.inFlight;
        const auto promise = all.promise;
        auto belongs = [weak, promise]() -> Ref<QOCSpotifyList> {
            auto self = weak.lock();
            // Only the load this request was part of may use its answer.
            if (!self || !self->allPages_ || !promise.isPending()) return nullptr;
            return self;
        };
        manager_.GET(all.path, parameters)
            .then([belongs](const QOCSpotifySessionManager::Response& response) {
                auto self = belongs();
                if (!self) return;
                --self->allPages_->inFlight;
                self->addPage(Ref<QOCSpotifyListPage>(dynamic_cast<QOCSpotifyListPage*>(response.mapped.get())));
                self->startPageLoads();
            })
            .catchError([belongs](const Ref<Error>& error) {
                auto self = belongs();
                if (!self) return;
                auto failed = self->allPages_->promise;
                self->allPages_.reset();
                failed.reject(error);
            });
    }
}

}  // namespace mixlo
