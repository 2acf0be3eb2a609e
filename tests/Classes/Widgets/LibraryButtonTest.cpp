// SPDX-License-Identifier: GPL-3.0-or-later
// The deck's library button and the audio item cell: what their menus offer,
// what the items do through the installed track actions and the action
// model, and the long press and swipes that reach them through a window.
#include <cstdlib>
#include <fstream>

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Widgets/DeckTrackActions.h"
#include "Classes/Widgets/MXTAudioItemCell.h"
#include "Classes/Widgets/MXTLibraryButton.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {

// The action model reached by class name: writes of its decks' and
// library's keys, in order, as "path value".
class QOMidiModel : public Object {
    MIXLO_OBJECT(QOMidiModel)
public:
    std::vector<std::string> writes;
    static Ref<QOMidiModel>& shared() {
        static Ref<QOMidiModel> model;
        return model;
    }
};
class RecordingPart : public Object {
    MIXLO_OBJECT(RecordingPart)
public:
    std::string name;
    void setValueForUndefinedKey(const Value& value, std::string_view key) override {
        QOMidiModel::shared()->writes.push_back(name + "." + std::string(key) + " " + std::to_string(value.intValue()));
    }
};
MIXLO_DEFINE_CLASS(RecordingPart, Object) {}
MIXLO_DEFINE_CLASS(QOMidiModel, Object) {
    builder.classOperation("applicationMidiModel", [] { return Value(QOMidiModel::shared()); });
    for (const char* part : {"turntable1", "turntable2", "musicLibrary"})
        builder.property(part, [part](QOMidiModel&) {
            auto p = make<RecordingPart>();
            p->name = part;
            return Value(p);
        });
}

namespace {

// Track actions that answer as told and write down what they are asked to do.
class RecordingTrackActions : public DeckTrackActions {
public:
    bool paste = false, copies = true;
    std::uint64_t next = 0, previous = 0;
    std::vector<std::string> calls;
    bool canPasteAudio() override { return paste; }
    void pasteAudioOnTurntable(Turntable& t) override { record("paste", t); }
    std::uint64_t loadingSourceAvailableTracksCount() override { return next; }
    std::uint64_t loadingSourcePreviousTracksCount() override { return previous; }
    void loadNextTrackFromLoadingSourceOnTurntable(Turntable& t) override { record("next", t); }
    void loadPreviousTrackFromLoadingSourceOnTurntable(Turntable& t) override { record("previous", t); }
    void loadFile(const std::string& path, Turntable& t) override { record("load " + path, t); }
    bool copyAudioFile(const std::string& path) override {
        calls.push_back("copy " + path);
        return copies;
    }

private:
    void record(const std::string& what, Turntable& t) {
        calls.push_back(what + " on " + std::to_string(t.turntableNumber()));
    }
};

class Item : public Object, public QOLibraryItem {
public:
    explicit Item(bool loads) : loads_(loads) {}
    bool canLoad() const override { return loads_; }
    bool load() override { return false; }
    bool deleteItem() override { return false; }
    std::string path() const override { return "/items/take.caf"; }
    std::string name() const override { return "take"; }
    void setName(const std::string&) override {}
    bool validateName(const std::string&) const override { return false; }

private:
    bool loads_;
};

class LibraryButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ClassRegistry::shared().registerClass(QOMidiModel::staticClassInfo());
        QOMidiModel::shared() = make<QOMidiModel>();
        resetModel();
        for (int deck : {1, 2}) currentModel().turntableNumber(deck)->unload();
        const char* before = std::getenv("MIXLO_RESOURCES");
        savedResources_ = before ? std::optional<std::string>(before) : std::nullopt;
        // A resources folder of the test's own, for the scratch-tools file; text still needs the fonts.
        std::filesystem::copy_file(resourcesFolder() + "/fonts.conf", resources_ / "fonts.conf");
        setenv("MIXLO_RESOURCES", resources_.path().c_str(), 1);
        window_ = makeWindow({400, 300}, 1);
        button_ = make<MXTLibraryButton>(Rect{100, 100, 60, 60});
        button_->setTurntableNumber(1);
        window_->addSubview(button_);
        EditMenu::shared().setArrowDirection(0);
    }
    void TearDown() override {
        EditMenu::shared().setMenuVisible(false, false);
        settleFrames(*window_, 3);
        DeckTrackActions::setCurrent(nullptr);
        QOMidiModel::shared() = nullptr;
        if (savedResources_)
            setenv("MIXLO_RESOURCES", savedResources_->c_str(), 1);
        else
            unsetenv("MIXLO_RESOURCES");
        UiTest::TearDown();
    }
    static void setLoaded(int deck, bool loaded) {
        Ref<Turntable> t = currentModel().turntableNumber(deck);
        t->unload();
        t->song()->setLoadingSuccess(loaded);
    }
    void addScratchTools() { std::ofstream(scratchTools()) << "m4a"; }
    std::string scratchTools() const { return resources_ / "ScratchTools.m4a"; }
    // The long press through the window, held past its minimum duration.
    void longPress() {
        window_->dispatchTouch(1, TouchPhase::Began, {130, 130});
        advance(LongPressGestureRecognizer::kMinimumPressDuration + 0.1);
    }
    void lift() { window_->dispatchTouch(1, TouchPhase::Ended, {130, 130}); }
    std::vector<std::string> offered() const {
        std::vector<std::string> out;
        if (View* bar = EditMenu::shared().barView())
            for (const auto& b : bar->subviews().front()->subviews())
                out.push_back(static_cast<Button&>(*b).currentTitle());
        return out;
    }
    void tapItem(const std::string& title) {
        View* bar = EditMenu::shared().barView();
        ASSERT_TRUE(bar);
        for (const auto& b : bar->subviews().front()->subviews())
            if (static_cast<Button&>(*b).currentTitle() == title) return tapAt(*window_, *b, {5, 5});
        ADD_FAILURE() << "no item " << title;
    }

    TempFolder resources_;
    std::optional<std::string> savedResources_;
    RecordingTrackActions actions_;
    Ref<Window> window_;
    Ref<MXTLibraryButton> button_;
};

TEST_F(LibraryButtonTest, TheMenuOffersWhatCanBeDoneOnThisDeck) {
    struct Case {
        const char* name;
        bool installed, thisLoaded, otherLoaded, paste, scratchTools;
        std::uint64_t next;
        std::vector<std::string> offered;
    } cases[] = {
        {"nothing to do", true, false, false, false, false, 0, {}},
        {"this deck loaded", true, true, false, false, false, 0, {"Eject"}},
        {"the other deck loaded", true, false, true, false, false, 0, {"Double"}},
        {"everything", true, true, true, true, true, 3, {"Eject", "Load Next", "Paste", "Double", "Scratch Tools"}},
        {"no track actions installed", false, true, true, true, true, 3, {"Eject", "Double"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeckTrackActions::setCurrent(c.installed ? &actions_ : nullptr);
        setLoaded(1, c.thisLoaded);
        setLoaded(2, c.otherLoaded);
        actions_.paste = c.paste;
        actions_.next = c.next;
        std::filesystem::remove(scratchTools());
        if (c.scratchTools) addScratchTools();
        longPress();
        EXPECT_EQ(offered(), c.offered);
        EXPECT_EQ(EditMenu::shared().isMenuVisible(), !c.offered.empty());
        EXPECT_EQ(button_->isFirstResponder(), !c.offered.empty());
        lift();
        EditMenu::shared().setMenuVisible(false, false);
        EXPECT_FALSE(button_->isFirstResponder());  // the hide notice resigns it
        EXPECT_TRUE(EditMenu::shared().items().empty());
    }
    // Not on the menu, asked by name: the automix source's previous track.
    DeckTrackActions::setCurrent(&actions_);
    EXPECT_FALSE(button_->canPerformAction("loadPreviousTrack:"));
    actions_.previous = 1;
    EXPECT_TRUE(button_->canPerformAction("loadPreviousTrack:"));
    EXPECT_FALSE(button_->canPerformAction("copy:"));
}

TEST_F(LibraryButtonTest, ItemsActOnThisDeckThroughTheTrackActionsAndTheActionModel) {
    DeckTrackActions::setCurrent(&actions_);
    setLoaded(1, true);
    setLoaded(2, true);
    actions_.paste = true;
    actions_.next = 1;
    addScratchTools();
    for (const char* item : {"Load Next", "Paste", "Scratch Tools", "Double", "Eject"}) {
        longPress();
        lift();
        tapItem(item);
        settleFrames(*window_, 3);
        EXPECT_FALSE(EditMenu::shared().isMenuVisible()) << item;
    }
    EXPECT_EQ(actions_.calls,
              (std::vector<std::string>{"next on 1", "paste on 1", "load " + scratchTools() + " on 1"}));
    // "Double" presses and releases the other deck's copy, which copies that deck onto this one.
    EXPECT_EQ(QOMidiModel::shared()->writes,
              (std::vector<std::string>{"turntable2.copyTable 127", "turntable2.copyTable 0"}));
    EXPECT_FALSE(currentModel().turntable1()->song()->loadingSuccess());  // ejected
    EXPECT_TRUE(currentModel().turntable2()->song()->loadingSuccess());

    QOMidiModel::shared()->writes.clear();
    button_->chooseTrack();
    EXPECT_EQ(QOMidiModel::shared()->writes,
              (std::vector<std::string>{"musicLibrary.load1 127", "musicLibrary.load1 0"}));
}

// Pad decks point their menus sideways: the arrow's tip lands on the button
// inset by 9 points.
TEST_F(LibraryButtonTest, TheMenuPointsAtTheButtonInsetByNine) {
    DeckTrackActions::setCurrent(&actions_);
    setLoaded(1, true);
    for (auto [direction, tipX] : {std::pair{EditMenuArrowLeft, 151.0}, {EditMenuArrowRight, 109.0}}) {
        button_->setMenuArrowDirection(direction);
        button_->showOptionsMenu();
        ASSERT_TRUE(EditMenu::shared().isMenuVisible());
        View* arrow = EditMenu::shared().barView()->subviews()[1].get();
        const Rect a = arrow->convertRect(arrow->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(direction == EditMenuArrowLeft ? a.origin.x : a.origin.x + a.size.width, tipX);
        EXPECT_DOUBLE_EQ(a.origin.y + a.size.height / 2, 130);
        EditMenu::shared().setMenuVisible(false, false);
    }
}

// A press that keeps moving shows the menu once; a tap while it shows hides
// it before the tap's own action runs.
TEST_F(LibraryButtonTest, ALongPressShowsOneMenuAndATapHidesItFirst) {
    DeckTrackActions::setCurrent(&actions_);
    setLoaded(1, true);
    int hides = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(EditMenu::kWillHideNotification, nullptr,
                                                                    [&](const Notification&) { ++hides; });
    longPress();
    Ref<View> bar(EditMenu::shared().barView());
    ASSERT_TRUE(bar);
    window_->dispatchTouch(1, TouchPhase::Moved, {133, 131});
    window_->dispatchTouch(1, TouchPhase::Moved, {135, 133});
    EXPECT_EQ(EditMenu::shared().barView(), bar.get());
    EXPECT_EQ(hides, 0);
    lift();

    std::vector<bool> menuUpAtTap;
    button_->addTarget(
        nullptr, [&](Control&) { menuUpAtTap.push_back(EditMenu::shared().isMenuVisible()); },
        ControlEventTouchUpInside);
    window_->dispatchTouch(2, TouchPhase::Began, {130, 130});
    window_->dispatchTouch(2, TouchPhase::Ended, {130, 130});
    EXPECT_EQ(menuUpAtTap, std::vector<bool>{false});
    EXPECT_EQ(hides, 1);
}

// Swipes load the automix source's next (down) or previous (up) track
// without asking whether there is one; with no track actions they do nothing.
TEST_F(LibraryButtonTest, SwipesLoadTheNextOrPreviousTrack) {
    auto swipe = [&](double dy) {
        window_->dispatchTouch(1, TouchPhase::Began, {130, 130});
        for (int i = 1; i <= 4; ++i) {
            advance(0.02);
            window_->dispatchTouch(1, TouchPhase::Moved, {130, 130 + dy * i / 4});
        }
        window_->dispatchTouch(1, TouchPhase::Ended, {130, 130 + dy});
        advance(1);
    };
    swipe(60);
    DeckTrackActions::setCurrent(&actions_);
    swipe(60);
    swipe(-60);
    EXPECT_EQ(actions_.calls, (std::vector<std::string>{"next on 1", "previous on 1"}));
}

TEST_F(LibraryButtonTest, TheAudioItemCellCopiesAndLoadsOnTheInactiveDeck) {
    struct Case {
        const char* name;
        bool installed, hasItem, loads;
        bool copy, load;
    } cases[] = {
        {"no item", true, false, false, false, false},
        {"an item that cannot load", true, true, false, true, false},
        {"an item that loads", true, true, true, true, true},
        {"no track actions", false, true, true, false, false},
    };
    auto cell = make<MXTAudioItemCell>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeckTrackActions::setCurrent(c.installed ? &actions_ : nullptr);
        cell->setLibraryItem(c.hasItem ? Ref<Object>(make<Item>(c.loads)) : nullptr);
        EXPECT_EQ(cell->canPerformAction("copy:"), c.copy);
        EXPECT_EQ(cell->canPerformAction("load:"), c.load);
    }
    DeckTrackActions::setCurrent(&actions_);
    cell->setLibraryItem(make<Item>(true));
    const std::string inactive = std::to_string(currentModel().inactiveTurntable()->turntableNumber());
    LogCapture log;
    cell->copy();
    actions_.copies = false;
    cell->copy();
    cell->load();
    EXPECT_EQ(actions_.calls, (std::vector<std::string>{"copy /items/take.caf", "copy /items/take.caf",
                                                        "load /items/take.caf on " + inactive}));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Error copying audio."});
}

}  // namespace
}  // namespace mixlo::test
