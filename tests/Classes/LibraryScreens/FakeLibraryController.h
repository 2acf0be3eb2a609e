// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"

namespace mixlo::test {

// A library controller of one source that is its own delegate: it records
// the choices its screens report and how often it was closed.
struct FakeLibraryController : PVMediaLibraryController, PVMediaLibraryViewControllerDelegate {
    struct Choice {
        Ref<Object> item;
        std::uint64_t index;
        std::size_t listSize;
        std::int32_t grouping;
        Ref<Object> collection = nullptr;
    };
    std::vector<Choice> choices;
    std::vector<std::vector<Ref<Object>>> analyses;
    int cancels = 0;
    std::int32_t mode = 0;
    int displayModeToggles = 0, themeChanges = 0;

    FakeLibraryController() { setDelegate(this); }
    void libraryDidChangedDisplayMode(PVMediaLibraryController&) override {}
    void libraryDidClose(PVMediaLibraryController&) override {}
    void libraryViewController(PVMediaLibraryController&, const Ref<Object>& item, std::uint64_t index,
                               const std::vector<Ref<Object>>& list, const Ref<Object>& collection,
                               std::int32_t grouping) override {
        choices.push_back({item, index, list.size(), grouping, collection});
    }
    void libraryViewControllerShouldAnalyseMediaObjects(PVMediaLibraryController&,
                                                        const std::vector<Ref<Object>>& objects) override {
        analyses.push_back(objects);
    }
    std::optional<std::string> remainingTimeToDisplay(PVMediaLibraryController&) override { return std::nullopt; }
    std::vector<std::int64_t> activeSources() const override { return {1}; }
    std::int64_t currentSource() const override { return 1; }
    void setCurrentSource(std::int64_t, bool, bool) override {}
    std::int64_t themeStyle() const override { return 0; }
    void setThemeStyle(std::int64_t) override { ++themeChanges; }
    std::int32_t displayMode() const override { return mode; }
    void toggleDisplayMode() override { ++displayModeToggles; }
    void initiateRestoreState() override {}
    void cancel() override { ++cancels; }
    void externalControlUp() override {}
    void externalControlDown() override {}
    void externalControlBack() override {}
    void externalControlSelect() override {}
};

}  // namespace mixlo::test
