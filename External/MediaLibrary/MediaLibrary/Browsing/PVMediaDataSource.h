// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaContentSection.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSortDescriptor.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/ui/lists/IndexPath.h"

namespace mixlo {

// A list of the music library for the library's tables and grids: it loads
// on a worker and answers sections, rows and objects by index path.
//
// Threads: everything here is main-thread only. A load snapshots its
// settings on the main thread; the worker builds from that snapshot alone
// and posts the result, which the main thread takes whole, and only when no
// later load started since (and the data source still lives).
class PVMediaDataSource : public Object {
    MIXLO_OBJECT(PVMediaDataSource)
public:
    enum State : int { StateNeverLoaded = 0, StateLoading = 1, StateLoaded = 2, StateReloading = 3 };
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    ~PVMediaDataSource() override;

    // The one queue of every data source: one load at a time, at the lowest priority.
    static OperationQueue& queue();

    int state() const { return state_; }  // observable as "state"
    const std::vector<Ref<Object>>& items() const { return items_; }
    // The songs of the list. A grouped list may hand over how to read them
    // instead, which runs here the first time they are asked for.
    const std::vector<Ref<Object>>& representativeItems() const;
    const std::optional<std::vector<PVMediaContentSection>>& sections() const { return sections_; }

    const std::optional<PVMediaSortDescriptor>& sortDescriptor() const { return sortDescriptor_; }
    void setSortDescriptor(std::optional<PVMediaSortDescriptor> descriptor) { sortDescriptor_ = std::move(descriptor); }
    bool displaySectionsWhenSorted() const { return displaySectionsWhenSorted_; }
    void setDisplaySectionsWhenSorted(bool flag) { displaySectionsWhenSorted_ = flag; }
    virtual bool displaySections() const { return displaySections_; }
    void setDisplaySections(bool flag) { displaySections_ = flag; }
    bool shouldAutoReloadWhenMediaLibraryChanges() const { return autoReload_; }
    void setShouldAutoReloadWhenMediaLibraryChanges(bool flag) { autoReload_ = flag; }
    bool requiresReload() const { return requiresReload_; }

    virtual void load() {}

    virtual std::size_t numberOfSections() const;
    virtual std::size_t numberOfRowsInSection(std::size_t section) const;
    virtual std::optional<std::string> titleForHeaderInSection(std::size_t) const { return std::nullopt; }
    virtual std::optional<std::vector<std::string>> sectionIndexTitles() const { return std::nullopt; }
    virtual Ref<Object> entityAtIndexPath(IndexPath path) const;
    virtual bool containsItemWithIndexPath(IndexPath path) const;
    virtual std::size_t indexInItemsArrayForIndexPath(IndexPath path) const;
    virtual std::optional<IndexPath> indexPathOfItemWithValue(const Value& value, std::string_view property) const;

protected:
    PVMediaDataSource() = default;

    // What a worker hands back.
    struct Result {
        std::vector<Ref<Object>> items, representativeItems;
        // When set, reads representativeItems on first use in place of the array.
        std::function<std::vector<Ref<Object>>()> readRepresentativeItems;
        std::optional<std::vector<PVMediaContentSection>> sections;
    };
    // Starts `work` as this data source's load: cancels the load in flight,
    // sets the state, and later applies the result through apply() on the
    // main thread unless a newer load started or the operation was cancelled.
    // `work` must not touch the data source.
    using Work = std::function<std::optional<Result>(Operation&)>;
    void startLoad(int newState, Work work);
    virtual void apply(Result result);
    void clearContent();

    void setState(int state) { setIfChanged(state_, state, "state"); }
    // The range of a section under the range reading; the whole list without sections.
    std::optional<PVMediaContentSection> rangeOfSection(std::size_t section) const;
    // The titles of all sections in order; none without sections.
    std::optional<std::vector<std::string>> sectionTitles() const;

    std::vector<Ref<Object>> items_;
    mutable std::vector<Ref<Object>> representativeItems_;
    mutable std::function<std::vector<Ref<Object>>()> readRepresentativeItems_;
    std::optional<std::vector<PVMediaContentSection>> sections_;
    std::optional<PVMediaSortDescriptor> sortDescriptor_;
    bool displaySections_ = false, displaySectionsWhenSorted_ = false, autoReload_ = false, requiresReload_ = false;

private:
    int state_ = StateNeverLoaded;
    std::uint64_t generation_ = 0;
    Ref<Operation> loadOperation_;
};

// Section titles for a sort key, read on the main thread from the shared
// extended-information provider.
PVMediaSectionTitling sectionTitlingForKey(const std::string& key);

}  // namespace mixlo
