// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SettingsScreens/MXTSettingsPanelController.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Keys/PanelClasses.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/SettingsScreens/QOTAppSettingsViewController.h"
#include "Classes/SettingsScreens/SettingsPanelEngine.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Themes/MXTThemePanelViewController.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SingleArgumentFormat.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace mixlo {

namespace {
using C = MXTSettingsPanelController;

constexpr const char* kSplitOutputFooter = "SplitOutput";
constexpr const char* kSplitOutputMonoAudioFooter = "SplitOutputMonoAudio";
constexpr const char* kSessionValidKey = "sessionValid";
constexpr std::int64_t kSliderTag = 1;

// Texts of the main strings table; a missing one shows nothing.
std::string text(std::string_view key) { return localizedStringIfPresent(key).value_or(""); }

template <class T>
void outlet(ClassBuilder<C>& builder, const char* name, Ref<T> C::*member) {
    builder.property(
        name, [member](C& c) { return Value(static_cast<Object*>((c.*member).get())); },
        [member](C& c, const Value& v) { c.*member = v.objectAs<T>(); });
}

bool userInfoFlag(std::string_view key) { return currentModel().userInfo()->objectForKey(key).boolValue(); }

SettingsPanelEngine* engine() { return SettingsPanelEngine::current(); }
}  // namespace

MIXLO_DEFINE_CLASS(MXTSettingsPanelController, TableViewController) {
    builder.mainThreadOnly();
    outlet(builder, "table", &C::table_);
    outlet(builder, "systemVolumeCell", &C::systemVolumeCell_);
    outlet(builder, "masterVolumeCell", &C::masterVolumeCell_);
    outlet(builder, "preCueingVolumeCell", &C::preCueingVolumeCell_);
    outlet(builder, "cueMixCell", &C::cueMixCell_);
    outlet(builder, "levelHeaderView", &C::levelHeaderView_);
    outlet(builder, "outputHeaderView", &C::outputHeaderView_);
    outlet(builder, "versionFooterView", &C::versionFooterView_);
    outlet(builder, "versionLabel", &C::versionLabel_);
    outlet(builder, "infoLabel", &C::infoLabel_);
}

MXTSettingsPanelController::MXTSettingsPanelController() : TableViewController(TableViewStyle::Grouped) {
    WeakRef<C> weak(this);
    settingChanged_ = NotificationCenter::defaultCenter().addObserver(
        kSettingsPageSettingChangedNotification, nullptr, [weak](const Notification& note) {
            Ref<C> self = weak.lock();
            if (self && note.userInfo.get("key").stringValue() == kMXKeyDetectorEnabled)
                self->refreshTopSettingsPage(true);
        });
    if (SettingsPanelEngine* e = engine())
        if (Ref<Object> session = e->streamingSessionManager())
            sessionValid_ = session->observe(kSessionValidKey, 0, [weak](const Change&) {
                if (Ref<C> self = weak.lock()) self->refreshTopSettingsPage(true);
            });
}

MXTSettingsPanelController::~MXTSettingsPanelController() {
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

// The interface file holds the table beside the cells, headers and labels
// the table shows; the table becomes the view.
void MXTSettingsPanelController::loadView() {
    ViewController::loadView();
    if (!table_) table_ = make<TableView>(Rect{0, 0, 320, 480}, TableViewStyle::Grouped);
    for (View* loose : std::initializer_list<View*>{
             table_.get(), systemVolumeCell_.get(), masterVolumeCell_.get(), preCueingVolumeCell_.get(),
             cueMixCell_.get(), levelHeaderView_.get(), outputHeaderView_.get(), versionFooterView_.get()})
        if (loose) loose->removeFromSuperview();
    table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table_->setDataSource(this);
    table_->setDelegate(this);
    setView(table_);
}

SettingsReader* MXTSettingsPanelController::settingsReader() {
    if (!reader_ && !readerFailed_) {
        Ref<Error> error;
        reader_ = SettingsReader::read(resourcesFolder() + "/Settings", "Root", &error);
        if (!reader_) {
            // Said once; the panel then shows no pages.
            readerFailed_ = true;
            log("Error: %@", error->localizedDescription());
            return nullptr;
        }
        reader_->setHiddenKeys(reader_->keysMarkedBy(keysToHideInSettings()));
    }
    return reader_.get();
}

bool MXTSettingsPanelController::splitOutputEnabled() const {
    return UserDefaults::standard().boolForKey(kMXTSplitOutput);
}

bool MXTSettingsPanelController::hardwareAudioEnabled() const {
    return userInfoFlag(kQOTMidiHardwareAudioShowSwitch) && !userInfoFlag(kQOTMidiHardwareAudioDisabled);
}

// The panel's own rule: a cue pair of its own needs four channels.
bool MXTSettingsPanelController::hasMultiChannelOutput() const {
    return engine() && engine()->outputChannelCount() > 3;
}

// The rows' kinds in order: k = row (+1 with a multi-channel output, whose
// cue pair replaces split output; +2 more past the first row while the
// hardware's own audio is in use, which owns the cue levels). One sound card
// that the user may pick brings device setup without multi-channel output.
std::vector<MXTSettingsPanelController::OutputRow> MXTSettingsPanelController::outputRows() const {
    const bool multiChannel = hasMultiChannelOutput();
    const bool hardware = hardwareAudioEnabled();
    const int count = !currentModel().mixer()->preCueingPossible() ? 1 : hardware ? 1 : 3;
    std::vector<OutputRow> rows;
    for (int row = 0; row < count; ++row) {
        int k = row + (multiChannel ? 1 : 0);
        if (hardware && k > 0) k += 2;
        rows.push_back(k >= 3 ? OutputRow::DeviceSetup : static_cast<OutputRow>(k));
    }
    if (!multiChannel && engine() && engine()->soundCardsSelectable()) rows.push_back(OutputRow::DeviceSetup);
    return rows;
}

std::set<std::string> MXTSettingsPanelController::keysToHideInSettings() const {
    std::set<std::string> properties;
    if (!DeviceProfile::current().isDualCoreOrBetter()) properties.insert("DualCoreOrBetter");
    Ref<Object> session = engine() ? engine()->streamingSessionManager() : nullptr;
    if (!session || !session->valueForKey(kSessionValidKey).boolValue()) properties.insert("RequiresSpotify");
    return properties;
}

void MXTSettingsPanelController::updateHiddenKeysForSettingsViewController(SettingsPageController& page,
                                                                           bool animated) {
    if (!page.reader()) return;
    std::set<std::string> keys = page.reader()->keysMarkedBy(keysToHideInSettings());
    if (!UserDefaults::standard().boolForKey(kMXKeyDetectorEnabled)) {
        keys.insert(kMXMakeMinorMajorKeyDistinction);
        keys.insert("KeyDetectorSettingsSection");
    }
    page.setHiddenKeys(std::move(keys), animated);
}

void MXTSettingsPanelController::refreshTopSettingsPage(bool animated) {
    NavigationController* navigation = navigationController();
    auto* page = navigation ? dynamic_cast<SettingsPageController*>(navigation->topViewController()) : nullptr;
    // A page out of sight has no frames to animate in.
    const bool shown = page && page->isViewLoaded() && page->view()->window();
    if (page) updateHiddenKeysForSettingsViewController(*page, animated && shown);
}

void MXTSettingsPanelController::setupSettingsSections() {
    sections_ = {Levels, Output};
    if (MXTThemeManager::sharedManager().enabledThemes().size() >= 2) sections_.push_back(Skin);
    sections_.push_back(Settings);
}

int MXTSettingsPanelController::sectionId(int section) const {
    return section >= 0 && section < static_cast<int>(sections_.size()) ? sections_[static_cast<std::size_t>(section)]
                                                                        : -1;
}

void MXTSettingsPanelController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(text("Settings"));
    setupSettingsSections();
    if (versionLabel_)
        versionLabel_->setText(formatWithSingleArgument(versionLabel_->text(), QOAppUtilities::appVersion()));
    if (infoLabel_) infoLabel_->setText(text("SettingsPanelInfo"));
    WeakRef<C> weak(this);
    navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
        if (Ref<C> self = weak.lock()) dismissAnimated(*self);
    }));
    // Both sides of the cue-mix slider look alike: neither end is "more".
    if (cueMixCell_)
        if (auto* slider = dynamic_cast<Slider*>(cueMixCell_->viewWithTag(kSliderTag)))
            slider->setMinimumTrackImage(slider->maximumTrackImageForState(ControlStateNormal), ControlStateNormal);
    updateSize();
}

void MXTSettingsPanelController::updateSize() {
    if (table_) updatePopoverContentSize(*this, *table_);
}

void MXTSettingsPanelController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    QOTMidiModelController& midi = *QOTMidiModelController::sharedInstance();
    const std::pair<TableViewCell*, const char*> levels[] = {
        {masterVolumeCell_.get(), "mixer.masterLevel"},
        {systemVolumeCell_.get(), "mixer.masterLevel"},
        {preCueingVolumeCell_.get(), "mixer.monitorLevel"},
        {cueMixCell_.get(), "mixer.monitorMix"},
    };
    for (const auto& [cell, keyPath] : levels)
        if (View* slider = cell ? cell->viewWithTag(kSliderTag) : nullptr) midi.bindKey(slider, "value", keyPath, true);

    WeakRef<C> weak(this);
    auto whenShown = [weak](void (C::*changed)()) {
        return [weak, changed](const Change&) {
            if (Ref<C> self = weak.lock()) ((*self).*changed)();
        };
    };
    shownObservations_ = {
        UserDefaults::standard().observe(kMXTSplitOutput, 0, whenShown(&C::outputChanged)),
        currentModel().mixer()->observe("preCueingPossible", 0, whenShown(&C::outputChanged)),
        currentModel().userInfo()->observe(kQOTMidiHardwareAudioShowSwitch, 0, whenShown(&C::hardwareAudioChanged)),
        currentModel().userInfo()->observe(kQOTMidiHardwareAudioDisabled, 0, whenShown(&C::hardwareAudioChanged)),
    };
    setupSettingsSections();
    tableView().reloadData();
    updateSize();
}

void MXTSettingsPanelController::viewWillDisappear(bool animated) {
    QOTMidiModelController& midi = *QOTMidiModelController::sharedInstance();
    for (TableViewCell* cell :
         {systemVolumeCell_.get(), masterVolumeCell_.get(), preCueingVolumeCell_.get(), cueMixCell_.get()})
        if (View* slider = cell ? cell->viewWithTag(kSliderTag) : nullptr) midi.unbindFromMidiModel(*slider);
    shownObservations_.clear();
    TableViewController::viewWillDisappear(animated);
}

void MXTSettingsPanelController::outputChanged() {
    for (std::size_t s = 0; s < sections_.size(); ++s)
        if (sections_[s] == Output) tableView().reloadSections({static_cast<int>(s)}, TableViewRowAnimation::None);
    updateSize();
}

void MXTSettingsPanelController::hardwareAudioChanged() {
    std::vector<int> changed;
    for (std::size_t s = 0; s < sections_.size(); ++s)
        if (sections_[s] == Levels || sections_[s] == Output) changed.push_back(static_cast<int>(s));
    // Not animated: the level cells are the interface file's single objects,
    // and a row fading out would take the very cell that comes back with it.
    tableView().reloadSections(changed, TableViewRowAnimation::None);
    updateSize();
}

int MXTSettingsPanelController::numberOfSections(TableView&) { return static_cast<int>(sections_.size()); }

int MXTSettingsPanelController::numberOfRows(TableView&, int section) {
    switch (sectionId(section)) {
    case Levels:
        if (!userInfoFlag(kQOTMidiHardwareAudioShowSwitch)) return 1;
        return hardwareAudioEnabled() ? 1 : 2;
    case Output:
        return static_cast<int>(outputRows().size());
    case Skin:
        return 1;
    case Settings: {
        SettingsReader* reader = settingsReader();
        return reader && reader->numberOfSections() > 0 ? static_cast<int>(reader->numberOfRowsInSection(0)) : 0;
    }
    default:
        return 0;
    }
}

Ref<TableViewCell> MXTSettingsPanelController::cellForRow(TableView&, IndexPath path) {
    const bool hardware = hardwareAudioEnabled();
    switch (sectionId(path.section)) {
    case Levels: {
        const int k = path.row + (hardware ? 1 : 0);
        if (k == 0)
            return hasMultiChannelOutput() ? levelCell(masterVolumeCell_, Color::white(1))
                                           : levelCell(systemVolumeCell_, Color::hsb(2.0 / 3.0, 0.08, 0.8, 0.5));
        return switchCell(text("Hardware Audio"), &C::a_toggleHardwareAudio, hardware, "HardwareAudioCell");
    }
    case Output:
        switch (outputRows().at(static_cast<std::size_t>(path.row))) {
        case OutputRow::SplitOutput:
            return switchCell(text("Split Output"), &C::a_toggleSplitOutput, splitOutputEnabled(), "SplitAudioCell");
        case OutputRow::PreCueingVolume:
            return levelCell(preCueingVolumeCell_, Color::white(1));
        case OutputRow::CueMix:
            return levelCell(cueMixCell_, Color::white(1));
        case OutputRow::DeviceSetup: {
            Ref<TableViewCell> cell = disclosureCell(text("Audio Device Setup"), true);
            cell->imageView().setImage(Image::named("icon-audiosettings"));
            return cell;
        }
        }
        return nullptr;
    case Skin:
        return skinCell();
    case Settings: {
        SettingsReader* reader = settingsReader();
        Ref<SettingsSpecifier> specifier = reader ? reader->specifierAt(static_cast<std::size_t>(path.row), 0)
                                                  : nullptr;
        Ref<TableViewCell> cell = disclosureCell(specifier ? specifier->title() : "", true);
        if (specifier)
            if (const Value* image = specifier->properties().find("IconFile"); image && image->isString())
                cell->imageView().setImage(Image::named(image->stringValue()));
        return cell;
    }
    default:
        return make<TableViewCell>();
    }
}

Ref<TableViewCell> MXTSettingsPanelController::levelCell(const Ref<TableViewCell>& cell, Ref<Color> background) {
    // An interface file without the cell still gives the table a row.
    Ref<TableViewCell> shown = cell ? cell : make<TableViewCell>();
    shown->setBackgroundColor(std::move(background));
    shown->setSelectionStyle(TableViewCellSelectionStyle::None);
    return shown;
}

Ref<TableViewCell> MXTSettingsPanelController::switchCell(const std::string& title,
                                                          void (MXTSettingsPanelController::*action)(Switch&),
                                                          bool state, const std::string& reuseIdentifier) {
    Ref<TableViewCell> cell = tableView().dequeueReusableCell(reuseIdentifier);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
        cell->setBackgroundColor(Color::white(1));
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->textLabel().setText(title);
        auto toggle = make<Switch>();
        WeakRef<C> weak(this);
        toggle->addTarget(
            this,
            [weak, action](Control& sender) {
                if (Ref<C> self = weak.lock()) ((*self).*action)(static_cast<Switch&>(sender));
            },
            ControlEventValueChanged);
        cell->setAccessoryView(toggle);
    }
    if (auto* toggle = dynamic_cast<Switch*>(cell->accessoryView().get())) toggle->setOn(state);
    return cell;
}

Ref<TableViewCell> MXTSettingsPanelController::disclosureCell(const std::string& title, bool disclosureIndicator) {
    Ref<TableViewCell> cell = tableView().dequeueReusableCell("DisclosureIndicatorCell");
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Default, "DisclosureIndicatorCell");
        cell->setBackgroundColor(Color::white(1));
    }
    cell->textLabel().setText(title);
    cell->imageView().setImage(nullptr);
    cell->setAccessoryType(disclosureIndicator ? TableViewCellAccessory::DisclosureIndicator
                                               : TableViewCellAccessory::None);
    return cell;
}

Ref<TableViewCell> MXTSettingsPanelController::skinCell() {
    Ref<TableViewCell> cell = tableView().dequeueReusableCell("ThemeCell");
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Value1, "ThemeCell");
        cell->setBackgroundColor(Color::white(1));
    }
    cell->textLabel().setText(text("Skin"));
    cell->imageView().setImage(Image::named("icon-settings-skins"));
    cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    Label* detail = cell->detailTextLabel();
    MXTTheme* theme = MXTThemeManager::sharedManager().theme();
    if (!detail || !theme) return cell;
    if (Ref<AttributedString> name = theme->attributedName()) {
        // The theme's own look, right-aligned in the detail label's colour.
        auto shown = make<AttributedString>();
        for (const AttributedString::Run& run : name->runs()) {
            TextAttributes attributes = run.attributes;
            attributes.alignment = TextAlignment::Right;
            attributes.color = detail->textColor();
            shown->append(std::string_view(name->string()).substr(run.start, run.length), attributes);
        }
        detail->setAttributedText(shown);
    } else {
        detail->setText(localizedStringIfPresent(theme->name().value_or("")).value_or(theme->name().value_or("")));
    }
    return cell;
}

std::string MXTSettingsPanelController::titleForHeader(TableView&, int section) {
    return sectionId(section) == Settings ? text("Settings") : std::string();
}

Ref<View> MXTSettingsPanelController::viewForHeader(TableView&, int section) {
    switch (sectionId(section)) {
    case Levels:
        return levelHeaderView_;
    case Output:
        return outputHeaderView_;
    default:
        return nullptr;
    }
}

double MXTSettingsPanelController::heightForHeader(TableView& table, int section) {
    if (Ref<View> header = viewForHeader(table, section)) return header->frame().size.height;
    if (!titleForHeader(table, section).empty()) return 40;
    return -1;
}

Ref<View> MXTSettingsPanelController::viewForFooter(TableView&, int section) {
    const int id = sectionId(section);
    // The version lines close the panel.
    if (id == Settings) return versionFooterView_;
    if (id != Output || hasMultiChannelOutput()) return nullptr;
    const bool mono = splitOutputEnabled() && Application::shared().isMonoAudioEnabled();
    const std::string kind = mono ? kSplitOutputMonoAudioFooter : kSplitOutputFooter;
    Ref<View>& footer = footerViews_[kind];
    if (!footer) {
        if (mono) {
            footer = attributedFooterLabel({80, 50}, text("splitOutputMonoAudioHint"), "", Color::rgba(1, 0, 0));
        } else {
            const std::string page = std::string(QOAppUtilities::kMakerSite) + "/mixlo-" +
                                     (DeviceProfile::current().iPad() ? "ipad" : "iphone") + "/splitoutput";
            footer = attributedFooterLabel({80, 50}, text("enableSplitOutputHint"),
                                           QOAppUtilities::taggedURLForURL(page, "splitoutput").string);
        }
    }
    return footer;
}

double MXTSettingsPanelController::heightForFooter(TableView& table, int section) {
    if (Ref<View> footer = viewForFooter(table, section)) return footer->frame().size.height;
    return -1;
}

Ref<View> MXTSettingsPanelController::attributedFooterLabel(Size size, const std::string& hint,
                                                            const std::string& learnMoreLink, Ref<Color> color) {
    TextAttributes look;
    look.font = Font::systemFont(15);
    look.color = color ? std::move(color) : Color::rgba(0.3, 0.34, 0.42, 1);
    look.alignment = TextAlignment::Center;
    look.link = learnMoreLink;
    auto string = AttributedString::withString(hint, look);
    if (!learnMoreLink.empty()) {
        std::string more = text("Learn more");
        for (std::size_t at = more.find(' '); at != std::string::npos; at = more.find(' ', at))
            more.replace(at, 1, "\u00A0");
        string->append(" \u00BB\u00A0", look);
        TextAttributes underlined = look;
        underlined.underline = true;
        string->append(more, underlined);
    }
    auto label = make<Label>(Rect{10, 0, size.width, size.height});
    label->setBackgroundColor(Color::clear());
    label->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setAttributedText(string);
    auto container = make<View>(Rect{0, 0, size.width + 20, size.height + 10});
    container->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    container->addSubview(label);
    if (!learnMoreLink.empty()) {
        // The link covers the whole text: a tap anywhere on it opens the page.
        label->setUserInteractionEnabled(true);
        label->addGestureRecognizer(make<TapGestureRecognizer>([learnMoreLink](GestureRecognizer& tap) {
            if (tap.state() == GestureState::Ended) QOAppUtilities::openWebSite(learnMoreLink);
        }));
    }
    return container;
}

void MXTSettingsPanelController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    NavigationController* navigation = navigationController();
    switch (sectionId(path.section)) {
    case Output:
        if (outputRows().at(static_cast<std::size_t>(path.row)) == OutputRow::DeviceSetup && navigation) {
            const ClassInfo* info = ClassRegistry::shared().classNamed(kMXTAudioDevicesPanelViewControllerClassName);
            Ref<Object> made = info ? info->create() : nullptr;
            Ref<ViewController> panel(dynamic_cast<ViewController*>(made.get()));
            if (panel)
                navigation->pushViewController(panel, true);
            else
                log("Warning: %@ is not part of this build (skipped)",
                    std::string(kMXTAudioDevicesPanelViewControllerClassName));
        }
        break;
    case Settings: {
        SettingsReader* reader = settingsReader();
        Ref<SettingsSpecifier> specifier = reader ? reader->specifierAt(static_cast<std::size_t>(path.row), 0)
                                                  : nullptr;
        if (specifier && navigation)
            navigation->pushViewController(
                make<QOTAppSettingsViewController>(reader->folder(), specifier->file(), specifier->title(), this),
                true);
        break;
    }
    case Skin:
        if (navigation) navigation->pushViewController(make<MXTThemePanelViewController>(), true);
        break;
    default:
        break;
    }
}

void MXTSettingsPanelController::a_toggleSplitOutput(Switch& sender) {
    // The cue mix starts from the cue side before the outputs split.
    currentModel().mixer()->setPreCueMix(0.0f);
    UserDefaults::standard().setObject(Value(sender.isOn()), kMXTSplitOutput);
}

void MXTSettingsPanelController::a_toggleHardwareAudio(Switch& sender) {
    currentModel().userInfo()->setObject(Value(!sender.isOn()), kQOTMidiHardwareAudioDisabled);
}

void MXTSettingsPanelController::settingsPageWillShow(SettingsPageController& page) {
    updateHiddenKeysForSettingsViewController(page, false);
}

Ref<TableViewCell> MXTSettingsPanelController::cellForSpecifier(SettingsPageController&, TableView& table,
                                                                const SettingsSpecifier& specifier) {
    const std::string& key = specifier.key();
    Ref<TableViewCell> cell = table.dequeueReusableCell(key);
    if (cell || !key.ends_with("Button")) return cell;
    cell = make<TableViewCell>(TableViewCellStyle::Default, key);
    cell->textLabel().setText(specifier.title());
    cell->textLabel().setTextAlignment(TextAlignment::Center);
    if (isViewLoaded())
        if (Ref<Color> tint = view()->tintColor()) cell->textLabel().setTextColor(tint);
    cell->setBackgroundColor(Color::white(1));
    return cell;
}

double MXTSettingsPanelController::heightForSpecifier(SettingsPageController&, TableView& table,
                                                      const SettingsSpecifier&) {
    return table.rowHeight();
}

void MXTSettingsPanelController::didSelectCustomViewSpecifier(SettingsPageController& page, TableView& table,
                                                              const SettingsSpecifier& specifier) {
    if (specifier.key() == "SpotifyLogoutButton") {
        if (SettingsPanelEngine* e = engine()) e->clearStreamingSession();
    } else if (specifier.key() == "MidiDevicesButton") {
        // The controller screens are another family: made by class name.
        const ClassInfo* info = ClassRegistry::shared().classNamed("QOTMidiDevicesViewController");
        Ref<ViewController> devices = info ? Ref<ViewController>(dynamic_cast<ViewController*>(info->create().get()))
                                           : nullptr;
        if (NavigationController* navigation = page.navigationController(); navigation && devices)
            navigation->pushViewController(devices, true);
        else if (!devices)
            log("Warning: QOTMidiDevicesViewController is not part of this build (skipped)");
    } else if (specifier.key() == "MidiRestartButton") {
        if (SettingsPanelEngine* e = engine()) e->rescanMidiDevices();
        if (SettingsReader* reader = page.reader(); reader && reader->numberOfSections() > 0)
            table.reloadSections({static_cast<int>(reader->numberOfSections()) - 1}, TableViewRowAnimation::None);
    }
    if (auto selected = table.indexPathForSelectedRow()) table.deselectRow(*selected, true);
}

std::optional<std::string> MXTSettingsPanelController::titleForFooter(SettingsPageController& page, TableView&,
                                                                      int section) {
    SettingsReader* reader = page.reader();
    if (!reader || section < 0) return std::nullopt;
    const std::string footer = reader->footerForSection(static_cast<std::size_t>(section));
    if (footer.empty() || footer != reader->localizedString("MidiRestartFooter")) return std::nullopt;
    const std::size_t devices = engine() ? engine()->midiDeviceCount() : 0;
    if (devices == 0) return reader->localizedString("MidiRestartFooterNone");
    if (devices == 1) return reader->localizedString("MidiRestartFooterOne");
    return formatWithSingleArgument(footer, Value(static_cast<std::int64_t>(devices)));
}

}  // namespace mixlo
