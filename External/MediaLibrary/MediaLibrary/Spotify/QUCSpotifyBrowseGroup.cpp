// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyBrowseGroup.h"

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupChildMediaGroupsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyStaticBrowseCategoryGroup, QUCSpotifyMediaGroup) {}
MIXLO_DEFINE_CLASS(QUCSpotifyBrowseGroup, QUCSpotifyMediaGroup) {}

namespace {

const ClassInfo* childGroupsPresentation() { return &QUCMediaGroupChildMediaGroupsPresentation::staticClassInfo(); }

}  // namespace

QUCSpotifyStaticBrowseCategoryGroup::QUCSpotifyStaticBrowseCategoryGroup(const Dictionary& dictionary,
                                                                         QUCSpotifySource* source, int depth)
    : QUCSpotifyMediaGroup(source) {
    setName(dictionary.get("name").stringValue());
    setTypeIdentifier(QUCSpotifyBrowseStaticCategoryTypeIdentifier);
    if (const Value* children = dictionary.find("children"); children && children->kind() == Value::Kind::Array) {
        std::vector<Ref<QUCMediaGroup>> groups;
        for (const Value& child : children->arrayValue()) {
            if (child.kind() != Value::Kind::Dictionary) continue;
            const Dictionary& entry = child.dictionaryValue();
            const Value type = entry.get("type");
            if (type.isNumber() && type.int64Value() != 0) {
                auto playlist = make<QUCSpotifyPlaylistGroup>(entry.get("playlistURL").stringValue(), source);
                playlist->setName(entry.get("name").stringValue());
                groups.push_back(playlist);
            } else if (depth + 1 < kMaxDepth) {
                groups.push_back(make<QUCSpotifyStaticBrowseCategoryGroup>(entry, source, depth + 1));
            }
        }
        setChildGroups(groups);
        setPresentationClass(childGroupsPresentation());
    }
    setLoaded(true);
}

QUCSpotifyBrowseGroup::QUCSpotifyBrowseGroup(QUCSpotifySource* source, std::string resourcePath)
    : QUCSpotifyMediaGroup(source), resourcePath_(std::move(resourcePath)) {
    setTypeIdentifier(QUCSpotifyBrowseTypeIdentifier);
    setName(localizedString("Browse"));
    setPresentationClass(childGroupsPresentation());
    if (resourcePath_.empty()) resourcePath_ = defaultResourcePath();
}

std::string QUCSpotifyBrowseGroup::defaultResourcePath() {
    return resourcesFolder() + "/Images/MediaLibrary.bundle/SpotifyBrowseItems.plist";
}

Promise<QUCMediaGroup::GroupList> QUCSpotifyBrowseGroup::loadChildGroups() {
    WeakRef<QUCSpotifyBrowseGroup> weak(this);
    LoadRules rules;
    rules.chain = [weak]() -> Promise<Nothing> {
        auto self = weak.lock();
        Promise<Nothing> done;
        Ref<QUCSpotifySource> source = self->spotifySource();
        // The file is read off the main thread; the groups are made on it,
        // where groups announce their changes.
        self->readingQueue_->addOperation([weak, done, source, path = self->resourcePath_](Operation&) {
            Value read = PropertyList::readFile(path);
            RunLoop::main().dispatchAsync([weak, done, source, read] {
                Dictionary root = read.kind() == Value::Kind::Dictionary ? read.dictionaryValue() : Dictionary{};
                auto tree = make<QUCSpotifyStaticBrowseCategoryGroup>(root, source.get());
                if (auto self = weak.lock())
                    self->addChildGroups(tree->QUCMediaGroup::childGroups().value_or(GroupList{}));
                done.fulfil({});
            });
        });
        return done;
    };
    return loadGroups(std::move(rules));
}

}  // namespace mixlo
