// SPDX-License-Identifier: GPL-3.0-or-later
// A group screen's media objects as a user sees them: rows that report
// their place in the whole content, keys tinted while sorted by key and
// matching the playing deck, and section titles over the grid's tiles.
#include <algorithm>
#include <map>

#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSection.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSortOption.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/runtime/ValueTransformer.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using Option = QUCMediaGroupPresentationSortOption;
using Section = QUCMediaGroupPresentationSection;

class Song : public QUCMediaObject {
    MIXLO_OBJECT(Song)
public:
    explicit Song(std::string name = "") {
        setIdentifier(name);
        setName(std::move(name));
        setAttributes(Dictionary{{"artist", Value("Someone")}});
    }
};
MIXLO_DEFINE_CLASS(Song, QUCMediaObject) {}

// Keys by object name, written "K<n>".
class KeyText : public ValueTransformer {
public:
    Value transformedValue(const Value& key) const override {
        return key.isNumber() ? Value("K" + std::to_string(key.intValue())) : Value();
    }
};
class KeysByName : public PVMediaObjectExtendedInfoDataSource {
public:
    std::map<std::string, int> keys;
    Value keyForMediaObject(Object& object) override {
        auto found = keys.find(object.valueForKey("name").stringValue());
        return found == keys.end() ? Value() : Value(found->second);
    }
    bool isKeySupported() const override { return true; }
    Ref<ValueTransformer> valueTransformerForProperty(std::string_view property) const override {
        if (property == "key") return make<KeyText>();
        return PVMediaObjectExtendedInfoDataSource::valueTransformerForProperty(property);
    }
};

// The deck's track: "mediaObject" is a media object.
class DeckTrack : public Object {
    MIXLO_OBJECT(DeckTrack)
public:
    Ref<QUCMediaObject> object;
};
MIXLO_DEFINE_CLASS(DeckTrack, Object) {
    builder.property("mediaObject", [](DeckTrack& t) { return Value(t.object); });
}
class History : public Object {
    MIXLO_OBJECT(History)
public:
    Ref<Object> track;
    void setTrack(Ref<Object> t) { setAndNotify(track, std::move(t), "currentTrack"); }
};
MIXLO_DEFINE_CLASS(History, Object) {
    builder.property("currentTrack", [](History& h) { return Value(h.track); });
}

// Keeps the order it was given: a new option only hands the same rows out anew, as a sort does.
class Sortable : public QUCMediaGroupPresentation, public QUCSortableMediaGroupPresentation {
    MIXLO_OBJECT(Sortable)
public:
    bool isSorting() const override { return false; }
    std::vector<Ref<Option>> availableSortOptions() const override { return options; }
    Ref<Option> sortOption() const override { return option; }
    void setSortOption(Ref<Option> o) override {
        option = std::move(o);
        setContent(rows);
    }
    Array rows;
    std::vector<Ref<Option>> options{Option::presentationSortOptionWithName("BPM", "bpm"),
                                     Option::presentationSortOptionWithName("Key", "key")};
    Ref<Option> option;
};
MIXLO_DEFINE_CLASS(Sortable, QUCMediaGroupPresentation) {}

Ref<QUCMediaGroup> folder(const std::string& name) {
    auto group = make<QUCMutableMediaGroup>();
    group->setIdentifier(name);
    group->setName(name);
    return group;
}

class GroupScreenRowsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        UserDefaults::standard().setObject(Value(std::int64_t(0)), kLayoutKey);
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        UserDefaults::standard().removeObject(kLayoutKey);
        library_.setHistoryDataSource(nullptr);
        PVMediaObjectExtendedInfoDataSource::setSharedDataSource(nullptr);
        UiTest::TearDown();
    }
    Ref<PVTMediaGroupViewController> show(Ref<QUCMediaGroupPresentation> presentation, Size size) {
        window_ = makeWindow(size, 1);
        auto screen = make<PVTMediaGroupViewController>();
        screen->setLibrary(&library_);
        group_ = folder("Crate");
        screen->setMediaGroup(group_);
        screen->setMediaGroupPresentation(std::move(presentation));
        window_->setRootViewController(screen);
        settleFrames(*window_, 3);
        return screen;
    }
    std::vector<TextRun> runs() {
        window_->setCollectsTextRuns(true);
        window_->renderFrame();
        return window_->textRuns();
    }
    void tapRun(const std::string& text) {
        const std::vector<TextRun> drawn = runs();
        const TextRun* run = findTextRun(drawn, text);
        ASSERT_TRUE(run) << text;
        const Point p = run->box.center();
        window_->dispatchTouch(1, TouchPhase::Began, p);
        window_->dispatchTouch(1, TouchPhase::Ended, p);
        settleFrames(*window_, 2);
    }
    // The "K<n>" runs drawn in the given colour, sorted.
    std::vector<std::string> keysIn(const Ref<Color>& tint) {
        std::vector<std::string> keys;
        for (const TextRun& run : runs())
            if (run.text.starts_with("K") && std::abs(run.color[0] - tint->red()) < 1e-3 &&
                std::abs(run.color[1] - tint->green()) < 1e-3 && std::abs(run.color[2] - tint->blue()) < 1e-3)
                keys.push_back(run.text);
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    static constexpr const char* kLayoutKey = "itunesMediaContentLayout";
    FakeLibraryController library_;
    Ref<QUCMediaGroup> group_;
    Ref<Window> window_;
};

TEST_F(GroupScreenRowsTest, AChosenRowReportsItsPlaceInTheWholeContentWithItsGroup) {
    struct Case {
        const char* what;
        std::vector<std::string> groupsFirst;
        const char* tapped;
        std::uint64_t position;
    };
    const Case cases[] = {
        {"songs then artists: the second song", {}, "Song 2", 1},
        {"five groups, then songs: the first song", {"A1", "A2", "A3", "A4", "A5"}, "Song 1", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        library_.choices.clear();
        Array content;
        for (const std::string& name : c.groupsFirst) content.push_back(Value(folder(name)));
        for (int i = 1; i <= 4; ++i) content.push_back(Value(make<Song>("Song " + std::to_string(i))));
        const std::size_t songsAt = c.groupsFirst.size();
        Array sections;
        if (songsAt == 0) {
            content.push_back(Value(folder("Artist X")));
            sections = {Value(Section::presentationSectionWithName("Songs", {0, 4})),
                        Value(Section::presentationSectionWithName("Artists", {4, 1}))};
        } else {
            sections = {Value(Section::presentationSectionWithName("Artists", {0, songsAt})),
                        Value(Section::presentationSectionWithName("Songs", {songsAt, 4}))};
        }
        auto presentation = make<QUCMediaGroupPresentation>();
        presentation->setContent(content);
        presentation->setSections(sections);
        auto screen = show(presentation, {375, 667});
        ASSERT_TRUE(findTextRun(runs(), "Someone")) << "a song row draws its artist";
        tapRun(c.tapped);
        ASSERT_EQ(library_.choices.size(), 1u);
        EXPECT_EQ(library_.choices[0].index, c.position);
        EXPECT_EQ(library_.choices[0].listSize, content.size()) << "the whole content, groups included";
        EXPECT_EQ(library_.choices[0].collection.get(), group_.get());
        EXPECT_EQ(library_.choices[0].grouping, 4);
    }
}

TEST_F(GroupScreenRowsTest, SortedByKeyTheKeysMatchingTheDeckAreTintedInListAndGrid) {
    auto provider = make<KeysByName>();
    provider->keys = {{"Six", 6}, {"Seven", 7}, {"Eight", 8}, {"Fourteen", 14}, {"Fifteen", 15}, {"Deck", 6}};
    PVMediaObjectExtendedInfoDataSource::setSharedDataSource(provider);
    auto history = make<History>();
    auto onDeck = [&](const std::string& name, int key) {
        provider->keys["Deck " + name] = key;
        auto track = make<DeckTrack>();
        track->object = make<Song>("Deck " + name);
        history->setTrack(track);
    };
    onDeck("a", 6);
    library_.setHistoryDataSource(history);
    Array content;
    for (const char* name : {"Six", "Seven", "Eight", "Fourteen", "Fifteen", "Unknown"})
        content.push_back(Value(make<Song>(name)));
    auto presentation = make<Sortable>();
    presentation->rows = content;
    presentation->setSortOption(presentation->options[1]);  // by key
    const Ref<Color> listTint = PVTTheme::itunesTintColor();

    for (const std::int64_t layout : {0, 1}) {
        SCOPED_TRACE(layout == 0 ? "list" : "grid");
        UserDefaults::standard().setObject(Value(layout), kLayoutKey);
        presentation->setSortOption(presentation->options[1]);
        onDeck("a", 6);
        auto screen = show(presentation, {1024, 768});
        ASSERT_EQ(screen->contentLayout(), layout);
        ASSERT_TRUE(findTextRun(runs(), "K8")) << "keys are drawn";
        EXPECT_EQ(keysIn(listTint), (std::vector<std::string>{"K6", "K7"})) << "one key signature; unknown never";
        onDeck("b", 14);
        EXPECT_EQ(keysIn(listTint), (std::vector<std::string>{"K14", "K15"})) << "the marks follow the deck";
        onDeck("c", -1);
        EXPECT_EQ(keysIn(listTint), std::vector<std::string>{}) << "an unknown deck key matches nothing";
        onDeck("d", 6);
        presentation->setSortOption(presentation->options[0]);
        settleFrames(*window_, 1);
        ASSERT_TRUE(findTextRun(runs(), "K6"));
        EXPECT_EQ(keysIn(listTint), std::vector<std::string>{}) << "sorted by tempo: no marks";
        window_->setRootViewController(nullptr);
    }
}

TEST_F(GroupScreenRowsTest, TheGridTitlesNamedSectionsOverTheirTilesAndOnlyThose) {
    UserDefaults::standard().setObject(Value(std::int64_t(1)), kLayoutKey);
    Array content;
    for (int i = 1; i <= 5; ++i) content.push_back(Value(make<Song>("Tile " + std::to_string(i))));
    auto presentation = make<QUCMediaGroupPresentation>();
    presentation->setContent(content);
    presentation->setSections(Array{Value(Section::presentationSectionWithName("Openers", {0, 2})),
                                    Value(Section::presentationSectionWithName("Closers", {2, 3}))});
    auto screen = show(presentation, {1024, 768});
    ASSERT_EQ(screen->contentLayout(), 1);
    std::vector<TextRun> drawn = runs();
    const TextRun* openers = findTextRun(drawn, "Openers");
    const TextRun* closers = findTextRun(drawn, "Closers");
    const TextRun* first = findTextRun(drawn, "Tile 1");
    const TextRun* third = findTextRun(drawn, "Tile 3");
    ASSERT_TRUE(openers && closers && first && third);
    EXPECT_LT(openers->box.maxY(), first->box.minY());
    EXPECT_GT(closers->box.minY(), first->box.maxY()) << "the second title starts a new row of tiles";
    EXPECT_LT(closers->box.maxY(), third->box.minY());
    EXPECT_NEAR(openers->box.minX(), 16, 1);

    // One unnamed section: the tiles start at the top, with no title.
    presentation->setSections(std::nullopt);
    settleFrames(*window_, 2);
    drawn = runs();
    EXPECT_FALSE(findTextRun(drawn, "Openers"));
    EXPECT_EQ(screen->collectionView().supplementaryView(kCollectionHeaderKind, 0), nullptr);
    ASSERT_TRUE(findTextRun(drawn, "Tile 1"));
    EXPECT_LT(findTextRun(drawn, "Tile 1")->box.minY(), 284);
}

}  // namespace
}  // namespace mixlo::test
