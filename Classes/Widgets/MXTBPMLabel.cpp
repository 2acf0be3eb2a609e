// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTBPMLabel.h"

#include "Classes/Widgets/DeckPanelPresenter.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTBPMLabel, QOTStyledLabel) {
    builder.mainThreadOnly()
        .property("turntableNumber", &MXTBPMLabel::turntableNumber, &MXTBPMLabel::setTurntableNumber)
        .property(
            "textSuffix", [](MXTBPMLabel& l) { return l.textSuffix(); },
            [](MXTBPMLabel& l, const Value& v) { l.setTextSuffix(v); })
        .property(
            "popoverArrowDirection", [](MXTBPMLabel& l) { return Value(std::int64_t(l.popoverArrowDirection())); },
            [](MXTBPMLabel& l, const Value& v) { l.setPopoverArrowDirection(unsigned(v.int64Value())); });
}

void MXTBPMLabel::setTextSuffix(const Value& suffix) {
    textSuffix_ = suffix;
    reformatText();
}

Ref<AttributedString> MXTBPMLabel::formatText(const Value& text, bool isAlternate) const {
    Ref<AttributedString> formatted = QOTStyledLabel::formatText(text, isAlternate);
    if (isAlternate || !formatted) return formatted;
    Ref<AttributedString> suffix = QOTStyledLabel::formatText(textSuffix_, false);
    if (!suffix) return formatted;
    auto joined = make<AttributedString>();
    for (const auto* part : {formatted.get(), suffix.get()}) {
        for (const auto& run : part->runs())
            joined->append(std::string_view(part->string()).substr(run.start, run.length), run.attributes);
    }
    return joined;
}

void MXTBPMLabel::awakeFromNib() {
    QOTStyledLabel::awakeFromNib();
    if (tag() == 1 || tag() == 2) turntableNumber_ = static_cast<std::int32_t>(tag());
    popoverArrowDirection_ = 2;
    setTextContentMode(4);
}

void MXTBPMLabel::touchesEnded(const Touches& touches, const TouchEvent&) {
    if (touches.empty() || !pointInside(touches.front()->locationInView(this))) return;
    presentDeckPanel(kPanelClassName, turntableNumber_, bounds().insetBy(12, 9), this, popoverArrowDirection_);
}

}  // namespace mixlo
