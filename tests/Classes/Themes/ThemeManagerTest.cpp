// SPDX-License-Identifier: GPL-3.0-or-later
// The theme manager over the shipped bundles and damaged copies: lookups,
// loading once, remembering the choice, the notifications and their order.
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Themes/MXTDefaultTheme.h"
#include "Classes/Themes/MXTGoldTheme.h"
#include "Classes/Widgets/MXTThemeableImageView.h"
#include "Classes/Widgets/ThemeStyle.h"
#include "tests/Classes/Themes/ThemeTestSupport.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

using ThemeManagerTest = ThemeTest;

TEST_F(ThemeManagerTest, EachThemeLooksUpItsImagesOnceWhenFirstApplied) {
    MXTThemeManager& manager = relaunch();
    LookupCounter lookups;
    for (MXTTheme* theme : {manager.defaultTheme(), manager.redTheme(), manager.goldTheme()}) {
        ASSERT_TRUE(theme);
        lookups.reset();
        manager.setTheme(Ref<MXTTheme>(theme));
        EXPECT_EQ(lookups.plain, MXTTheme::kPlainLookups) << *theme->name();
        EXPECT_EQ(lookups.device, MXTTheme::kDeviceLookups) << *theme->name();
        EXPECT_EQ(theme->styles().size(), std::size_t(MXTTheme::kStyleCount + 6)) << "the six colour styles besides";
    }
    lookups.reset();
    manager.setTheme(Ref<MXTTheme>(manager.defaultTheme()));
    manager.setTheme(Ref<MXTTheme>(manager.redTheme()));
    EXPECT_EQ(lookups.plain + lookups.device, 0) << "switching back reuses the loaded styles";
}

// A bundle with nothing but its Info.plist still gives every style, every
// image an empty one and every state map all its states.
TEST_F(ThemeManagerTest, AnImagelessBundleGivesEveryStyleWithEmptyImages) {
    namespace fs = std::filesystem;
    const fs::path resources = copyResources();
    for (const auto& entry : fs::directory_iterator(resources / "Images/mixloGoldTheme.bundle"))
        if (entry.path().extension() == ".png") fs::remove(entry.path());
    MXTThemeManager& manager = relaunch();
    auto plain = make<MXTTheme>(manager.goldTheme()->bundle());
    plain->loadTheme();
    ASSERT_EQ(plain->styles().size(), std::size_t(MXTTheme::kStyleCount));
    int images = 0;
    std::function<void(const Value&)> visit = [&](const Value& v) {
        if (Ref<Image> image = v.objectAs<Image>()) {
            ++images;
            EXPECT_EQ(image->surface(), nullptr);
        } else if (v.kind() == Value::Kind::Dictionary) {
            for (const auto& [k, inner] : v.dictionaryValue()) visit(inner);
        }
    };
    for (const auto& [name, style] : plain->styles()) visit(style);
    EXPECT_EQ(images, MXTTheme::kPlainLookups + MXTTheme::kDeviceLookups);
    struct StateSet {
        const char* style;
        const char* key;
        std::vector<std::string> states;
    } sets[] = {
        {"playButtonStyles", "image", {"0", "1", "4", "5"}},
        {"cueButtonStyles", "image", {"0", "1", "4", "5"}},
        {"syncButtonStyles", "image", {"0", "1", "4", "5", "2"}},
        {"settingsButtonStyles", "image", {"0", "1"}},
        {"toolsEqTabStyles", "image", {"0", "4"}},
        {"powerButtonStyles", "image", {"0"}},
        {"samplerEditButtonStyles", "backgroundImage", {"0", "1", "4", "5"}},
        {"volumeSliderStyles", "thumbImage", {"0", "1"}},
    };
    for (const StateSet& s : sets) {
        Value map = plain->valueForKey(s.style).dictionaryValue().get(s.key);
        ASSERT_EQ(map.kind(), Value::Kind::Dictionary) << s.style;
        std::vector<std::string> keys;
        for (const auto& [k, v] : map.dictionaryValue()) keys.push_back(k);
        EXPECT_EQ(keys, s.states) << s.style;
    }
}

TEST_F(ThemeManagerTest, StylesReadByKeyFromALoadedThemeOnly) {
    MXTThemeManager& manager = relaunch();
    MXTTheme& gold = *manager.goldTheme();
    EXPECT_TRUE(gold.valueForKey("toolsBackgroundStyles").isNil()) << "not loaded yet";
    manager.setTheme(Ref<MXTTheme>(&gold));
    Ref<Color> c = gold.valueForKey("toolsBackgroundStyles").dictionaryValue().get("backgroundColor").objectAs<Color>();
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->red(), 0.129, 1e-9);
    EXPECT_NEAR(c->green(), 0.114, 1e-9);
    EXPECT_NEAR(c->blue(), 0.09, 1e-9);
    EXPECT_TRUE(gold.valueForKey("noSuchStyles").isNil());
    EXPECT_EQ(gold.iconName(), "mixloGoldTheme.bundle/icon.png");
    ASSERT_TRUE(Image::named(gold.iconName()));
}

TEST_F(ThemeManagerTest, AMissingOrUnreadableBundleIsLoggedAndLeftOut) {
    namespace fs = std::filesystem;
    const fs::path resources = copyResources();
    struct Case {
        const char* damage;
        std::function<void()> apply;
    } cases[] = {
        {"no folder", [&] { fs::remove_all(resources / "Images/mixloRedTheme.bundle"); }},
        {"broken Info.plist",
         [&] { std::ofstream(resources / "Images/mixloRedTheme.bundle/Info.plist") << "<plist><dict><key>"; }},
        {"no Info.plist", [&] { fs::remove(resources / "Images/mixloRedTheme.bundle/Info.plist"); }},
        {"Info.plist is a folder",
         [&] {
             fs::remove(resources / "Images/mixloRedTheme.bundle/Info.plist");
             fs::create_directories(resources / "Images/mixloRedTheme.bundle/Info.plist");
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(resources / "Images/mixloRedTheme.bundle");
        fs::copy(fs::path(shipped_) / "Images/mixloRedTheme.bundle", resources / "Images/mixloRedTheme.bundle",
                 fs::copy_options::recursive);
        c.apply();
        LogCapture log;
        MXTThemeManager& manager = relaunch();
        EXPECT_EQ(log.lines, std::vector<std::string>{"Error: mixloRedTheme.bundle not found"}) << c.damage;
        EXPECT_EQ(manager.redTheme(), nullptr);
        std::vector<std::string> names;
        for (const auto& t : manager.enabledThemes()) names.push_back(*t->name());
        EXPECT_EQ(names, (std::vector<std::string>{"Default", "Gold"})) << c.damage;
    }
}

TEST_F(ThemeManagerTest, TheChoiceIsRememberedAndRestoredWithoutLoadingTheDefault) {
    MXTThemeManager& first = relaunch();
    first.restoreTheme();
    EXPECT_EQ(first.theme(), first.defaultTheme());
    EXPECT_TRUE(first.defaultTheme()->isLoaded());
    EXPECT_EQ(UserDefaults::standard().stringForKey(kMXTThemeDefaultsKey), "Default");
    first.setTheme(Ref<MXTTheme>(first.goldTheme()));
    ASSERT_TRUE(UserDefaults::standard().synchronize());

    MXTThemeManager& second = relaunch();
    second.restoreTheme();
    EXPECT_EQ(second.theme(), second.goldTheme());
    EXPECT_FALSE(second.defaultTheme()->isLoaded());
    EXPECT_FALSE(second.redTheme()->isLoaded());

    // A name nobody registered, or a theme turned off, falls back to the default and stores it.
    for (const char* stored : {"Silver", "Red"}) {
        UserDefaults::standard().setObject(Value(std::string(stored)), kMXTThemeDefaultsKey);
        MXTThemeManager& later = relaunch();
        later.redTheme()->setEnabled(false);
        later.restoreTheme();
        EXPECT_EQ(later.theme(), later.defaultTheme()) << stored;
        EXPECT_EQ(UserDefaults::standard().stringForKey(kMXTThemeDefaultsKey), "Default") << stored;
    }
}

TEST_F(ThemeManagerTest, ApplyingPostsChangedThenAppliedEveryTimeAndNoneNothing) {
    MXTThemeManager& manager = relaunch();
    std::vector<std::string> posted;
    auto& centre = NotificationCenter::defaultCenter();
    auto a = centre.addObserver(kMXTThemeManagerThemeDidChangeNotification, &manager,
                                [&](const Notification&) { posted.push_back("changed"); });
    auto b = centre.addObserver(kMXTThemeManagerThemeWasAppliedNotification, &manager,
                                [&](const Notification&) { posted.push_back("applied"); });
    manager.setTheme(Ref<MXTTheme>(manager.redTheme()));
    manager.setTheme(Ref<MXTTheme>(manager.redTheme()));
    EXPECT_EQ(posted, (std::vector<std::string>{"changed", "applied", "changed", "applied"}));
    posted.clear();
    manager.setTheme(nullptr);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(manager.theme(), nullptr);
    EXPECT_EQ(UserDefaults::standard().stringForKey(kMXTThemeDefaultsKey), "Red") << "none writes nothing";
}

// Controls restyle on the change notification, so the applied one finds them done.
TEST_F(ThemeManagerTest, AppliedObserversFindTheControlsRestyled) {
    MXTThemeManager& manager = relaunch();
    manager.setTheme(Ref<MXTTheme>(manager.defaultTheme()));
    auto backdrop = make<MXTThemeableImageView>();
    backdrop->setThemeStyleName("backgroundStyles");
    auto expected = [&] { return manager.theme()->valueForKeyPath("backgroundStyles.image").object(); };
    EXPECT_EQ(backdrop->image().get(), expected());
    int checked = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kMXTThemeManagerThemeWasAppliedNotification,
                                                                    nullptr, [&](const Notification&) {
                                                                        EXPECT_EQ(backdrop->image().get(), expected());
                                                                        ++checked;
                                                                    });
    manager.setTheme(Ref<MXTTheme>(manager.goldTheme()));
    EXPECT_EQ(checked, 1);
    EXPECT_NE(backdrop->image()->surface(), nullptr);
}

// On a 4-inch phone the device-specific images are the "568h" files, with no
// second try; elsewhere the files as named.
TEST_F(ThemeManagerTest, DeviceSpecificImagesOnAFourInchPhone) {
    namespace fs = std::filesystem;
    const fs::path resources = copyResources();
    fs::remove(resources / "Images/mixloRedTheme.bundle/background568h.png");
    fs::remove(resources / "Images/mixloRedTheme.bundle/background568h@2x.png");
    DeviceProfile small = DeviceProfile::phone();
    small.screenLongSide = 480;
    struct Case {
        const char* device;
        DeviceProfile profile;
        const char* theme;
        bool backgroundFound;
        bool backgroundIs568h;
    } cases[] = {
        {"tablet", DeviceProfile::tablet(), "Gold", true, false},
        {"4-inch phone", DeviceProfile::phone(), "Gold", true, true},
        {"4-inch phone, no 568h file", DeviceProfile::phone(), "Red", false, false},
        {"3.5-inch phone", small, "Gold", true, false},
    };
    const Ref<Image> plain = Image::named("mixloGoldTheme.bundle/background.png");
    const Ref<Image> tall = Image::named("mixloGoldTheme.bundle/background568h.png");
    ASSERT_TRUE(plain && tall);
    for (const Case& c : cases) {
        DeviceProfile::setCurrent(c.profile);
        MXTThemeManager& manager = relaunch();
        Ref<MXTTheme> theme = manager.themeForName(std::string(c.theme));
        manager.setTheme(theme);
        Ref<Image> background = theme->valueForKeyPath("backgroundStyles.image").objectAs<Image>();
        ASSERT_TRUE(background) << c.device;
        EXPECT_EQ(background->surface() != nullptr, c.backgroundFound) << c.device;
        if (c.backgroundFound) {
            EXPECT_EQ(background == tall, c.backgroundIs568h) << c.device;
        }
        Ref<Image> crossfader = theme->valueForKeyPath("crossfaderStyles.image").objectAs<Image>();
        EXPECT_TRUE(crossfader) << "a plain lookup whatever the device";
    }
    DeviceProfile::setCurrent(DeviceProfile::phone());
    EXPECT_EQ(deviceSpecificImageNamed("mixloGoldTheme.bundle/background.png"), tall);
    EXPECT_EQ(deviceSpecificImageNamed("mixloGoldTheme.bundle/background"), tall) << "no extension: appended";
}

}  // namespace
}  // namespace mixlo::test
