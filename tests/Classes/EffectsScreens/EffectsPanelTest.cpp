// SPDX-License-Identifier: GPL-3.0-or-later
// The effect chooser from its shipped file, opened from the effects pages'
// name buttons into the application's popover: its sections, the slot's row
// checked at the top, stars kept in the favourites, choosing, and the footer.
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Effects/Catalogue/EffectsCatalogueClasses.h"
#include "Classes/Effects/Catalogue/FXPackManager.h"
#include "Classes/EffectsScreens/EffectsScreenClasses.h"
#include "Classes/EffectsScreens/MXTEffectTableViewCell.h"
#include "Classes/EffectsScreens/MXTEffectsManualToolViewController.h"
#include "Classes/EffectsScreens/MXTEffectsPadToolViewController.h"
#include "Classes/EffectsScreens/MXTEffectsPanelController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/lists/ListClasses.h"
#include "tests/Classes/DeckScreens/Screens/DeckScreenTestSupport.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {
namespace {

class EffectsPanelTest : public DeckScreenTest {
protected:
    void SetUp() override {
        DeckScreenTest::SetUp();
        registerUiClasses();
        registerListClasses();
        registerEffectsCatalogueClasses();
        registerEffectsScreenClasses();
        resetModel();
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        FXPackManager::sharedInstance().setFavoriteTypes(Value());
        presenter_ = make<AppPopoverPresenter>();
        AppPopoverPresenter::setCurrent(presenter_.get());
        window_ = makeWindow({1024, 768}, 1);
    }
    void TearDown() override {
        presenter_->dismissPopoverAnimated(false);
        AppPopoverPresenter::setCurrent(nullptr);
        FXPackManager::sharedInstance().setFavoriteTypes(Value());
        tool_ = nullptr;
        window_ = nullptr;
        DeckScreenTest::TearDown();
    }
    static Turntable& deck(int n) { return *MXModel::sharedMXModel().turntableNumber(n); }
    // A panel for a slot, shown at the window's top left.
    Ref<MXTEffectsPanelController> panelFor(int n, const Ref<FX>& fx) {
        auto panel = make<MXTEffectsPanelController>(fx, Ref<Turntable>(&deck(n)));
        panel->view()->setFrame({0, 0, 320, 480});
        window_->addSubview(Ref<View>(panel->view()));
        panel->beginAppearanceTransition(true, false);
        panel->endAppearanceTransition();
        window_->layoutIfNeeded();
        return panel;
    }
    // The effects page whose name button opens the panel, in a layout.
    template <class Tool>
    MXTEffectsPanelController& openFrom(int viewMode) {
        auto tool = make<Tool>(1, viewMode);
        tool->view()->setFrame({256, 300, 512, 512});
        window_->addSubview(Ref<View>(tool->view()));
        tool->beginAppearanceTransition(true, false);
        tool->endAppearanceTransition();
        tool_ = tool;
        View& name = *tool->view()->viewWithTag(1);
        tapAt(*window_, name, {name.bounds().midX(), name.bounds().midY()});
        PopoverController* popover = presenter_->currentPopoverController();
        EXPECT_TRUE(popover);
        auto* nav = dynamic_cast<NavigationController*>(popover->contentViewController());
        EXPECT_TRUE(nav);
        return dynamic_cast<MXTEffectsPanelController&>(*nav->topViewController());
    }
    static MXTEffectTableViewCell* cellAt(TableView& table, IndexPath path) {
        table.layoutIfNeeded();
        for (const Ref<View>& sub : table.subviews())
            if (auto* cell = dynamic_cast<MXTEffectTableViewCell*>(sub.get());
                cell && !cell->isHidden() && table.indexPathForRowAtPoint(cell->center()) == path)
                return cell;
        return nullptr;
    }

    Ref<AppPopoverPresenter> presenter_;
    Ref<Window> window_;
    Ref<ViewController> tool_;
};

TEST_F(EffectsPanelTest, TheFirstTwoSlotsOfferFourSectionsAndTheThirdThePacksAndTheFavouritesOnly) {
    struct Case {
        int deck, slot;
        std::size_t segments;
        std::vector<int> sections;  // by segment
    } cases[] = {
        {1, 1, 4, {0, 2, 1, 3}},
        {2, 2, 4, {0, 2, 1, 3}},
        {1, 3, 2, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "deck " << c.deck << " fx" << c.slot);
        auto panel = panelFor(c.deck, deck(c.deck).fxNumber(c.slot));
        SegmentedControl& segments = *panel->fxSectionSegmentedControl();
        ASSERT_EQ(segments.numberOfSegments(), c.segments);
        EXPECT_EQ(segments.selectedSegmentIndex(), 0);
        for (std::size_t i = 0; i < c.segments; ++i) {
            segments.setSelectedSegmentIndex(static_cast<std::int64_t>(i));
            segments.sendActionsForControlEvents(ControlEventValueChanged);
            EXPECT_EQ(panel->selectedSection(), c.sections[i]);
        }
        EXPECT_EQ(panel->tableView()->isHidden(), true) << "no favourites yet: the placeholder";
        EXPECT_FALSE(panel->favoritesPlaceholderView()->isHidden());
        // Its texts are the string table's, not the interface file's keys.
        std::vector<std::string> texts;
        for (const Ref<View>& v : panel->favoritesPlaceholderView()->subviews())
            if (auto* label = dynamic_cast<Label*>(v.get())) texts.push_back(label->text());
        EXPECT_EQ(texts, (std::vector<std::string>{localizedString("fxFavoritesPlaceholderTitle"),
                                                   localizedString("fxFavoritesPlaceholderText")}));
        EXPECT_EQ(texts.front(), "No Favorites");
        panel->view()->removeFromSuperview();
    }
}

// The slot's effect is checked and scrolled to the top; a star appends to the
// favourites and a second tap takes it out; choosing a favourite sets the
// slot's type and makes its steps run through the favourites.
TEST_F(EffectsPanelTest, TheSlotsRowIsCheckedAtTheTopAndStarsAndChoicesGoToTheFavouritesAndTheSlot) {
    FX& fx = *deck(1).fx1();
    fx.setType(Value("TQToleranz"));  // Modulate, row 2
    MXTEffectsPanelController& panel = openFrom<MXTEffectsManualToolViewController>(0);
    TableView& table = *panel.tableView();
    ASSERT_EQ(table.numberOfSections(), 6);
    const IndexPath current{2, 2};
    EXPECT_DOUBLE_EQ(table.contentOffset().y, table.rectForRow(current).origin.y - 44)
        << "just under its pack's header";
    MXTEffectTableViewCell* cell = cellAt(table, current);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel().text(), "Zeitgeist");
    EXPECT_EQ(cell->accessoryType(), TableViewCellAccessory::Checkmark);
    Button& star = cell->favouriteButton();
    EXPECT_EQ(star.frame().maxX() - star.frame().size.width, cell->contentView().frame().origin.x - 27);
    EXPECT_NEAR(star.frame().midY(), cell->bounds().midY(), 1e-9);
    // As drawn: the title, the pack's header in bold over its rows.
    window_->setCollectsTextRuns(true);
    settleFrames(*window_, 5);
    ASSERT_TRUE(findTextRun(window_->textRuns(), "FX Packs"));
    const Rect list{table.convertPoint({0, table.bounds().origin.y}, nullptr), table.bounds().size};
    auto inList = [&](const std::string& text) -> const TextRun* {
        for (const TextRun& run : window_->textRuns())
            if (run.text == text && list.contains({run.box.midX(), run.box.midY()})) return &run;
        return nullptr;
    };
    const TextRun* header = inList("Modulate");
    const TextRun* row = inList("Zeitgeist");
    ASSERT_TRUE(header && row);
    EXPECT_EQ(header->fontWeight, 700);
    EXPECT_LT(header->box.maxY(), row->box.origin.y);
    EXPECT_LT(row->box.origin.y - header->box.maxY(), 44) << "the slot's row right under its pack's header";

    const IndexPath next{2, 3};
    for (const IndexPath& path : {current, next}) {
        MXTEffectTableViewCell* row = cellAt(table, path);
        ASSERT_TRUE(row);
        tapAt(*window_, row->favouriteButton(), {11, 11});
        EXPECT_TRUE(row->favouriteButton().isSelected());
    }
    TempFolder folder;
    const Point centre = star.convertPoint({11, 12}, nullptr);
    EXPECT_THAT(renderPng(*window_, folder)->rgb(int(centre.x), int(centre.y)),
                ColorNear(std::array<int, 3>{0xF2, 0xA9, 0x3B}, 3))
        << "a starred row's star is filled";
    EXPECT_EQ(FXPackManager::sharedInstance().favoriteTypes(), Value(Array{Value("TQToleranz"), Value("TQTonalizer")}));
    tapAt(*window_, cellAt(table, current)->favouriteButton(), {11, 11});
    EXPECT_FALSE(cellAt(table, current)->favouriteButton().isSelected());
    EXPECT_EQ(FXPackManager::sharedInstance().favoriteTypes(), Value(Array{Value("TQTonalizer")}));
    tapAt(*window_, cellAt(table, current)->favouriteButton(), {11, 11});
    EXPECT_EQ(FXPackManager::sharedInstance().favoriteTypes(), Value(Array{Value("TQTonalizer"), Value("TQToleranz")}))
        << "starred again: at the end";

    panel.setSelectedSection(3);
    ASSERT_EQ(table.numberOfRows(0), 2);
    MXTEffectTableViewCell* favourite = cellAt(table, {0, 0});
    ASSERT_TRUE(favourite);
    EXPECT_EQ(favourite->textLabel().text(), "Tonalizer");
    EXPECT_TRUE(favourite->favouriteButton().isSelected());
    tapAt(*window_, *favourite, {200, 20});
    EXPECT_EQ(fx.type(), Value("TQTonalizer"));
    EXPECT_EQ(fx.typeSource(), 1);
    settleFrames(*window_, 5);
    EXPECT_FALSE(presenter_->currentPopoverController() && presenter_->currentPopoverController()->isPopoverVisible())
        << "choosing closes the panel";
    fx.nextType();
    EXPECT_EQ(fx.type(), Value("TQToleranz")) << "the next favourite";
}

// The right button edits the favourites (a row tap then chooses nothing);
// taking out the last one shows the placeholder, ends editing and disables
// the button, drawn dimmed.
TEST_F(EffectsPanelTest, TakingOutTheLastFavouriteShowsThePlaceholderEndsEditingAndDisablesTheRightButton) {
    FXPackManager::sharedInstance().setFavoriteTypes(Value(Array{Value("BCDelay")}));
    deck(1).fx1()->setType(Value("SVTempoGate"));
    MXTEffectsPanelController& panel = openFrom<MXTEffectsManualToolViewController>(0);
    auto& nav = dynamic_cast<NavigationController&>(*presenter_->currentPopoverController()->contentViewController());
    window_->setCollectsTextRuns(true);
    panel.setSelectedSection(3);
    settleFrames(*window_, 5);
    TableView& table = *panel.tableView();
    Button& edit = *nav.rightButton();
    ASSERT_FALSE(edit.isHidden());
    EXPECT_TRUE(edit.isEnabled());
    tapAt(*window_, edit, {edit.bounds().midX(), edit.bounds().midY()});
    settleFrames(*window_, 5);
    EXPECT_TRUE(table.isEditing());
    EXPECT_EQ(edit.titleForState(0), "Done");
    MXTEffectTableViewCell* cell = cellAt(table, {0, 0});
    ASSERT_TRUE(cell);
    tapAt(*window_, *cell, {cell->bounds().midX(), cell->bounds().midY()});
    EXPECT_EQ(deck(1).fx1()->type(), Value("SVTempoGate")) << "editing: a row chooses nothing";
    EXPECT_TRUE(presenter_->currentPopoverController()->isPopoverVisible());

    tapAt(*window_, cell->favouriteButton(), {11, 11});
    settleFrames(*window_, 5);
    EXPECT_EQ(FXPackManager::sharedInstance().favoriteTypes(), Value(Array{}));
    EXPECT_TRUE(table.isHidden());
    EXPECT_FALSE(panel.favoritesPlaceholderView()->isHidden());
    EXPECT_FALSE(table.isEditing());
    EXPECT_FALSE(edit.isEnabled());
    const TextRun* drawn = findTextRun(window_->textRuns(), "Edit");
    ASSERT_NE(drawn, nullptr);
    EXPECT_LT(drawn->color[3], 0.5) << "dimmed";
    tapAt(*window_, edit, {edit.bounds().midX(), edit.bounds().midY()});
    EXPECT_FALSE(table.isEditing()) << "a disabled button takes no taps";
    // A section with rows enables it again.
    panel.setSelectedSection(0);
    EXPECT_TRUE(edit.isEnabled());
}

// With the footer the list ends above it, as drawn; without, it reaches the
// bottom. The footer's sliders follow the slot and set it.
TEST_F(EffectsPanelTest, TheFooterRaisesTheListsBottomAndItsSlidersFollowAndSetTheSlot) {
    FX& fx = *deck(1).fx1();
    fx.setType(Value("BCDelay"));
    auto panel = panelFor(1, deck(1).fx1());
    TableView& table = *panel->tableView();
    EXPECT_FALSE(panel->showParameters());
    EXPECT_EQ(table.frame().maxY(), 480);
    panel->setShowParameters(true);
    EXPECT_TRUE(panel->showParameters());
    EXPECT_EQ(table.frame().maxY(), 480 - panel->footerView()->frame().size.height);
    TempFolder folder;
    auto png = renderPng(*window_, folder);
    EXPECT_THAT(png->rgb(300, 385), ColorNear(std::array<int, 3>{0x2A, 0x30, 0x3B}, 2)) << "the footer under the list";
    EXPECT_THAT(png->rgb(300, 375), ColorNear(std::array<int, 3>{255, 255, 255}, 2)) << "the list's last row";

    fx.setParameterValue(0.25f);
    EXPECT_DOUBLE_EQ(panel->parameterSlider()->value(), 0.25);
    panel->wetDrySlider()->setValue(0.4);
    panel->wetDrySlider()->sendActionsForControlEvents(ControlEventValueChanged);
    EXPECT_FLOAT_EQ(fx.wetDryValue(), 0.4f);
}

TEST_F(EffectsPanelTest, TheNameButtonsPopoverPointsDownInTheWaveformLayoutsAndUpElsewhere) {
    struct Case {
        bool manual;
        int viewMode;
        unsigned arrow;
    } cases[] = {
        {true, 0, PopoverArrowUp},    {true, 1, PopoverArrowDown}, {true, 3, PopoverArrowDown},
        {true, 4, PopoverArrowUp},    {false, 0, PopoverArrowUp},  {false, 1, PopoverArrowDown},
        {false, 4, PopoverArrowDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.manual ? "manual " : "pad ") << c.viewMode);
        if (c.manual)
            openFrom<MXTEffectsManualToolViewController>(c.viewMode);
        else
            openFrom<MXTEffectsPadToolViewController>(c.viewMode);
        ASSERT_TRUE(presenter_->currentPopoverController());
        EXPECT_EQ(presenter_->currentPopoverController()->popoverArrowDirection(), c.arrow);
        presenter_->dismissPopoverAnimated(false);
        tool_->view()->removeFromSuperview();
    }
}

}  // namespace
}  // namespace mixlo::test
