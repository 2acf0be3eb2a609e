// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ScreenSupport/MXTAudioItemEditViewController.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Model/Transformers/TimeSecondsTransformer.h"
#include "Classes/ScreenSupport/PanelButtonStyle.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/containers/AlertController.h"

namespace mixlo {

namespace {
using C = MXTAudioItemEditViewController;

template <class T>
Value outlet(const Ref<T>& view) {
    return Value(static_cast<Object*>(view.get()));
}

std::string timeText(float seconds) {
    const Value text = make<TimeSecondsTransformer>()->transformedValue(Value(seconds));
    return text.isString() ? text.stringValue() : std::string();
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTAudioItemEditViewController, MXTLibraryItemEditViewController) {
    builder.mainThreadOnly()
        .property(
            "playPauseButton", [](C& c) { return outlet(c.playPauseButton_); },
            [](C& c, const Value& v) { c.playPauseButton_ = v.objectAs<Button>(); })
        .property(
            "scrubbingSlider", [](C& c) { return outlet(c.scrubbingSlider_); },
            [](C& c, const Value& v) { c.scrubbingSlider_ = v.objectAs<Slider>(); })
        .property(
            "elapsedTimeLabel", [](C& c) { return outlet(c.elapsedTimeLabel_); },
            [](C& c, const Value& v) { c.elapsedTimeLabel_ = v.objectAs<Label>(); })
        .property(
            "remainingTimeLabel", [](C& c) { return outlet(c.remainingTimeLabel_); },
            [](C& c, const Value& v) { c.remainingTimeLabel_ = v.objectAs<Label>(); });
}

MXTAudioItemEditViewController::MXTAudioItemEditViewController(Ref<Object> owner, QOLibraryItem& item,
                                                               std::string kindName)
    : MXTLibraryItemEditViewController(std::move(owner), item, std::move(kindName)) {
    setInterfaceName("MXTAudioItemEditViewController");
    if (AudioItemPreviews* previews = AudioItemPreviews::current()) preview_ = previews->previewFor(item);
    if (preview_) {
        WeakRef<C> weak(this);
        preview_->setUpdateHandler([weak] {
            if (auto self = weak.lock()) self->showPreview();
        });
    }
    WeakRef<C> weak(this);
    const std::pair<const char*, void (C::*)()> plain[] = {{"a_playPause", &C::a_playPause},
                                                           {"a_scrub", &C::a_scrub},
                                                           {"a_scrubTouchDown", &C::a_scrubTouchDown},
                                                           {"a_scrubTouchUp", &C::a_scrubTouchUp}};
    for (const auto& [name, method] : plain)
        registerAction(name, [weak, method = method](Control&) {
            if (auto self = weak.lock()) ((*self).*method)();
        });
    registerAction("a_share", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_openIn(sender);
    });
}

MXTAudioItemEditViewController::~MXTAudioItemEditViewController() {
    if (preview_) {
        preview_->setUpdateHandler(nullptr);
        preview_->close();
    }
}

void MXTAudioItemEditViewController::viewDidLoad() {
    MXTLibraryItemEditViewController::viewDidLoad();
    if (auto* share = dynamic_cast<Button*>(view()->viewWithTag(kShareButtonTag))) {
        stylePanelButton(*share, view()->tintColor());
        // No document menu exists here: the button hands the file straight to the opener.
        share->setTitle(localizedString("Open in..."), ControlStateNormal);
        share->setTitle(localizedString("Open in..."), ControlStateHighlighted);
    }
    if (scrubbingSlider_)
        if (Ref<Image> knob = Image::named("popover-slider-knob.png"))
            scrubbingSlider_->setThumbImage(knob, ControlStateNormal);
}

void MXTAudioItemEditViewController::viewDidAppear(bool animated) {
    MXTLibraryItemEditViewController::viewDidAppear(animated);
    if (preview_) preview_->open();
}

void MXTAudioItemEditViewController::viewWillDisappear(bool animated) {
    MXTLibraryItemEditViewController::viewWillDisappear(animated);
    if (preview_) preview_->close();
    showPreview();
}

void MXTAudioItemEditViewController::showPreview() {
    if (!preview_) return;
    if (scrubbingSlider_ && !scrubbingSlider_->isTracking()) scrubbingSlider_->setValue(preview_->position());
    if (elapsedTimeLabel_) elapsedTimeLabel_->setText(timeText(preview_->elapsedSeconds()));
    if (remainingTimeLabel_) remainingTimeLabel_->setText(timeText(preview_->remainingSeconds()));
    if (playPauseButton_) playPauseButton_->setSelected(preview_->playing());
}

void MXTAudioItemEditViewController::a_playPause() {
    if (!preview_) return;
    preview_->playPause();
    if (playPauseButton_) playPauseButton_->setSelected(preview_->playing());
}

void MXTAudioItemEditViewController::a_scrub() {
    if (preview_ && scrubbingSlider_) preview_->scrub(static_cast<float>(scrubbingSlider_->value()));
}

void MXTAudioItemEditViewController::a_scrubTouchDown() {
    if (preview_) preview_->setDraggingSlider(true);
}

void MXTAudioItemEditViewController::a_scrubTouchUp() {
    if (preview_) preview_->setDraggingSlider(false);
}

void MXTAudioItemEditViewController::a_openIn(Control&) {
    WeakRef<C> weak(this);
    QOAppUtilities::openFileInOtherApplication(libraryItem().path(), [weak](bool opened) {
        auto self = weak.lock();
        if (self && !opened) self->openInFailed();
    });
}

void MXTAudioItemEditViewController::openInFailed() {
    auto alert = make<AlertController>(localizedString("openInNoAppsErrorTitle"),
                                       localizedString("openInNoAppsErrorMsg"), AlertControllerStyle::Alert);
    alert->addAction(make<AlertAction>(localizedString("OK"), AlertActionStyle::Default));
    presentViewController(alert, true);
}

void MXTAudioItemEditViewController::deleteLibraryItem() {
    if (preview_)
        preview_->deleteItem();
    else
        MXTLibraryItemEditViewController::deleteLibraryItem();
}

}  // namespace mixlo
