// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosFeaturedVideosGroupPresentation.h"

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSection.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosStatusString.h"
#include "platform/media/MediaText.h"
#include "platform/media/MediaTypes.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTVideosFeaturedVideosGroupPresentation, QUCMediaGroupMediaObjectsPresentation) {}

namespace {
// The shown name of the folder that holds the object's file.
std::string folderNameOf(const QUCMediaObject& object) {
    std::string path = object.URL() ? object.URL()->path() : std::string();
    auto slash = path.rfind('/');
    return displayText(localizedFolderName(slash == std::string::npos ? std::string() : path.substr(0, slash)));
}
}  // namespace

std::string QUTVideosFeaturedVideosGroupPresentation::userInterfaceStatusString() const {
    return videosStatusString(content() ? content()->size() : 0);
}

void QUTVideosFeaturedVideosGroupPresentation::setupContent() {
    QUCMediaGroupMediaObjectsPresentation::setupContent();
    if (!content()) {
        setSections(std::nullopt);
        return;
    }
    Array sections;
    std::string current;
    std::uint64_t start = 0;
    const Array& entries = *content();
    for (std::uint64_t i = 0; i <= entries.size(); ++i) {
        auto* object = i < entries.size() ? dynamic_cast<QUCMediaObject*>(entries[i].object()) : nullptr;
        std::string name = object ? folderNameOf(*object) : std::string();
        if (i > 0 && (i == entries.size() || name != current)) {
            sections.push_back(Value(QUCMediaGroupPresentationSection::presentationSectionWithName(
                localizedString(current), {start, i - start})));
            start = i;
        }
        current = name;
    }
    setSections(std::move(sections));
}

}  // namespace mixlo
