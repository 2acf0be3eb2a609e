// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/ui/gallery/program/Gallery.h"

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/containers/ContainerClasses.h"
#include "platform/ui/containers/ExportMenuController.h"
#include "platform/ui/containers/PickerSheet.h"
#include "platform/ui/entry/EntryClasses.h"
#include "platform/ui/entry/TextField.h"
#include "platform/ui/lists/CollectionClasses.h"
#include "platform/ui/lists/ListClasses.h"
#include "platform/ui/lists/RefreshControl.h"
#include "tests/platform/ui/gallery/program/CellSamples.h"
#include "tests/platform/ui/gallery/program/ColourGrid.h"
#include "tests/platform/ui/gallery/program/FolderTree.h"
#include "tests/platform/ui/gallery/program/GalleryImages.h"
#include "tests/platform/ui/gallery/program/GesturePad.h"
#include "tests/platform/ui/gallery/program/SectionedRows.h"

namespace mixlo::gallery {

// What the lists and the pads are given; the views hold none of it.
class GalleryContent {
public:
    explicit GalleryContent(const Gallery& g)
        : rows(*g.widget<TableView>("table")),
          cells(*g.widget<TableView>("cells")),
          grid(*g.widget<CollectionView>("collection")),
          tree(*g.widget<TreeView>("tree")),
          pad(*g.widget("gestures"), *g.widget("pad"), *g.widget("holdPad"), *g.widget<Label>("recognised")) {}

    SectionedRows rows;
    CellSamples cells;
    ColourGrid grid;
    FolderTree tree;
    GesturePad pad;
};

namespace {

// The ids the code relies on, each with the class it must have.
bool hasExpectedWidgets(const Gallery& g) {
    return g.widget<Label>("attributedLabel") && g.widget<TableView>("table") && g.widget<TableView>("cells") &&
           g.widget<CollectionView>("collection") && g.widget<TreeView>("tree") && g.widget("gestures") &&
           g.widget("pad") && g.widget("holdPad") && g.widget<Label>("recognised") && g.widget<Label>("outcome") &&
           g.widget("overlays") && g.widget("axialGradient") && g.widget("radialGradient") && g.widget("shadowed");
}

// Runs of their own font, colour, underline and link: what a file cannot write.
Ref<AttributedString> attributedSample() {
    auto text = make<AttributedString>();
    text->append("Bold, ", {Font::boldSystemFont(17), nullptr, false, {}, TextAlignment::Left});
    text->append("red, ", {nullptr, Color::rgba(1, 0.231, 0.188), false, {}, TextAlignment::Left});
    text->append("underlined", {nullptr, nullptr, true, {}, TextAlignment::Left});
    text->append(" and a link", {nullptr, Color::rgba(0, 0.478, 1), true, "https://example.org/", TextAlignment::Left});
    return text;
}

}  // namespace

Gallery::Gallery() = default;

Gallery::~Gallery() {
    if (popover_) popover_->dismissPopoverAnimated(false);
}

Ref<Gallery> Gallery::load(const std::string& path, Ref<Error>* error) {
    // The file names the kit's classes.
    registerUiClasses();
    registerListClasses();
    registerCollectionClasses();
    registerEntryClasses();
    registerContainerClasses();
    Ref<Gallery> gallery = make<Gallery>();
    gallery->registerActions();
    // The drawn images stand in while the file loads; nothing else in these programs installs a resolver.
    InterfaceFile::setImageResolver(
        [](const std::string& name, const std::string& prefix) { return galleryImage(prefix + name); });
    std::optional<LoadedInterface> loaded = InterfaceFile::loadFile(path, gallery.get(), error);
    InterfaceFile::setImageResolver({});
    if (!loaded) return nullptr;
    gallery->widgets_ = std::move(*loaded);
    if (!hasExpectedWidgets(*gallery)) {
        setError(error, Error::make(kInterfaceErrorDomain, InterfaceErrorInvalid,
                                    "The gallery file \"" + path + "\" lacks a widget the gallery fills."));
        return nullptr;
    }
    gallery->content_ = std::make_unique<GalleryContent>(*gallery);
    gallery->widget<Label>("attributedLabel")->setAttributedText(attributedSample());
    gallery->decorate();

    // Each page of the root becomes a tab; the overlays sit in a navigation stack to push onto.
    std::vector<Ref<ViewController>> tabs;
    const std::vector<Ref<View>> pages = gallery->widgets_.root->subviews();
    for (const Ref<View>& page : pages) {
        page->removeFromSuperview();
        auto controller = make<ViewController>();
        controller->setView(page);
        controller->navigationItem().setTitle(page->accessibilityLabel());
        if (page.get() != gallery->widget("overlays")) {
            tabs.push_back(controller);
            continue;
        }
        auto stack = make<NavigationController>(controller);
        tabBarItemOf(*stack).setTitle(page->accessibilityLabel());
        gallery->overlayStack_ = stack;
        tabs.push_back(stack);
    }
    gallery->setViewControllers(std::move(tabs));
    return gallery;
}

std::string Gallery::recognised() const { return content_->pad.recognised(); }

void Gallery::registerActions() {
    registerAction("showAlert", [this](Control&) { showAlert(); });
    registerAction("showActionSheet", [this](Control& sender) { showActionSheet(sender); });
    registerAction("showPopover", [this](Control& sender) { showPopover(sender); });
    registerAction("showExportMenu", [this](Control& sender) { showExportMenu(sender); });
    registerAction("pushPage", [this](Control&) { pushPage(); });
    registerAction("showEditMenu", [this](Control& sender) { showEditMenu(sender); });
    registerAction("showPickerSheet", [this](Control& sender) { showPickerSheet(sender); });
    registerAction("refresh", [](Control& sender) {
        // Pretend the data took a second to come.
        auto* control = dynamic_cast<RefreshControl*>(&sender);
        if (!control) return;
        WeakRef<RefreshControl> refresh(control);
        RunLoop::main().performAfterDelay(1.0, [refresh] {
            if (Ref<RefreshControl> r = refresh.lock()) r->endRefreshing();
        });
    });
}

void Gallery::tell(const std::string& outcome) { widget<Label>("outcome")->setText(outcome); }

void Gallery::showAlert() {
    auto alert = make<AlertController>("Name the set", "The name shows in the set list.", AlertControllerStyle::Alert);
    alert->addTextField([](TextField& field) { field.setPlaceholder("Name"); });
    WeakRef<AlertController> weak(alert.get());
    alert->addAction(
        make<AlertAction>("Cancel", AlertActionStyle::Cancel, [this](AlertAction&) { tell("Cancelled"); }));
    alert->addAction(make<AlertAction>("Save", AlertActionStyle::Default, [this, weak](AlertAction&) {
        Ref<AlertController> shown = weak.lock();
        tell("Saved as \"" + (shown ? shown->textFields().front()->text() : std::string()) + "\"");
    }));
    presentViewController(alert, true);
}

void Gallery::showActionSheet(View& source) {
    auto sheet = make<AlertController>("The set", "", AlertControllerStyle::ActionSheet);
    for (auto [title, style] :
         {std::pair{"Share", AlertActionStyle::Default}, std::pair{"Delete", AlertActionStyle::Destructive},
          std::pair{"Cancel", AlertActionStyle::Cancel}}) {
        sheet->addAction(make<AlertAction>(title, style, [this](AlertAction& a) { tell("Chose " + a.title()); }));
    }
    sheet->setSourceRect(source.bounds(), &source);
    presentViewController(sheet, true);
}

void Gallery::showPickerSheet(View& source) {
    auto sheet = make<PickerSheet>("Crossfader curve", std::vector<std::string>{"Smooth", "Sharp", "Constant power"}, 1,
                                   [this](int row) { tell("Picked row " + std::to_string(row)); });
    sheet->setSourceRect(source.bounds(), &source);
    presentViewController(sheet, true);
}

void Gallery::decorate() {
    auto fill = [](View& view, GradientLayer::Type type, Point start, Point end) {
        auto gradient = make<GradientLayer>();
        gradient->setColors({Color::rgba(1, 0.584, 0), Color::rgba(0.345, 0.337, 0.839)});
        gradient->setType(type);
        gradient->setStartPoint(start);
        gradient->setEndPoint(end);
        gradient->setFrame(view.bounds());
        view.layer().addSublayer(gradient);
    };
    fill(*widget("axialGradient"), GradientLayer::Type::Axial, {0, 0.5}, {1, 0.5});
    fill(*widget("radialGradient"), GradientLayer::Type::Radial, {0.5, 0.5}, {1, 1});
    Layer& shadowed = widget("shadowed")->layer();
    shadowed.setShadowColor(Color::rgba(0, 0, 0));
    shadowed.setShadowOpacity(0.5);
    shadowed.setShadowRadius(10);
    shadowed.setShadowOffset({0, 8});
    shadowed.setShadowPath(widget("shadowed")->bounds(), 8);
}

void Gallery::showPopover(View& source) {
    auto content = make<ViewController>();
    content->setPreferredContentSize({240, 100});
    auto label = make<Label>(Rect{0, 0, 240, 100});
    label->setText("A popover");
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::white(1));
    content->setView(label);
    popover_ = make<PopoverController>(content);
    popover_->presentFromRect(source.bounds(), &source, PopoverArrowLeft | PopoverArrowRight, true);
}

void Gallery::showExportMenu(View& source) {
    auto menu = make<ExportMenuController>();
    for (const char* title : {"Save to Folder…", "Open With…"})
        menu->addEntry(title, [this, title] { tell(std::string("Chose ") + title); });
    menu->presentFromView(source, true);
}

void Gallery::pushPage() {
    auto page = make<ViewController>();
    page->navigationItem().setTitle("Pushed page");
    auto label = make<Label>(Rect{40, 40, 400, 24});
    label->setText("Go back with the bar's back item");
    auto view = make<View>(Rect{0, 0, 1024, 675});
    view->setBackgroundColor(Color::white(1));
    view->addSubview(label);
    page->setView(view);
    // Views of the page's own beside the bar's buttons.
    std::vector<Ref<View>> right;
    for (const char* title : {"One", "Two"}) {
        auto button = make<Button>(Rect{0, 0, 50, 30});
        button->setTitle(title, ControlStateNormal);
        button->setTitleColor(Color::rgba(0, 0.48, 1), ControlStateNormal);
        button->addTarget(
            nullptr, [this, title](Control&) { tell(std::string("Chose ") + title); }, ControlEventTouchUpInside);
        right.push_back(button);
    }
    page->navigationItem().setRightItemViews(std::move(right));
    // One on the left that follows the back item instead of taking its place.
    auto info = make<Button>(Rect{0, 0, 40, 30});
    info->setTitle("Info", ControlStateNormal);
    info->setTitleColor(Color::rgba(0, 0.48, 1), ControlStateNormal);
    info->addTarget(
        nullptr, [this](Control&) { tell("Chose Info"); }, ControlEventTouchUpInside);
    page->navigationItem().setLeftItemViews({info});
    page->navigationItem().setLeftItemsSupplementBackButton(true);
    if (Ref<NavigationController> stack = overlayStack_.lock()) stack->pushViewController(page, true);
}

namespace {

// What the edit menu acts on: the first responder, answering Cut and Copy (not Paste).
class MenuTarget : public View {
public:
    explicit MenuTarget(std::function<void(const std::string&)> chose) : chose_(std::move(chose)) {
        setUserInteractionEnabled(false);
    }
    Control::Action actionNamed(std::string_view name) override {
        for (const char* item : {"Cut", "Copy"})
            if (name == std::string("gallery") + item)
                return [this, item](Control&) { chose_(std::string("Chose ") + item); };
        return {};
    }

private:
    std::function<void(const std::string&)> chose_;
};

}  // namespace

void Gallery::showEditMenu(View& source) {
    if (!menuTarget_) menuTarget_ = make<MenuTarget>([this](const std::string& outcome) { tell(outcome); });
    source.addSubview(menuTarget_);
    menuTarget_->setFrame(source.bounds());
    if (!menuTarget_->becomeFirstResponder()) return;
    EditMenu& menu = EditMenu::shared();
    menu.setItems({{"Cut", "galleryCut"}, {"Copy", "galleryCopy"}, {"Paste", "galleryPaste"}});
    menu.setTargetRect(source.bounds(), &source);
    menu.setMenuVisible(true, true);
}

}  // namespace mixlo::gallery
