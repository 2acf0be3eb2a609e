// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Tracks/MXTFileTrack.h"
#include "Classes/Tracks/MXTMediaDocumentTrack.h"
#include "Classes/Tracks/QOAbstractTrackList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

Ref<QOTrack> fileTrack(const std::string& name) {
    MediaFileInfo info;
    info.duration = 60;
    return MXTFileTrack::trackWithURLAsset(make<FileAsset>(Url::fileURL("/music/" + name + ".wav"), info));
}

struct Notices {
    explicit Notices(QOAbstractTrackList& list)
        : token(
              list.observe("tracks", ObservingNew | ObservingOld, [this](const Change& c) { changes.push_back(c); })) {}
    Ref<Observation> token;
    std::vector<Change> changes;
};

TEST(QOAbstractTrackList, ChangesReachObserversAsTheListsOwnIndexedChanges) {
    auto list = make<QOAbstractTrackList>();
    Notices notices(*list);
    auto a = fileTrack("a"), b = fileTrack("b");
    for (const auto& t : {a, b, a, fileTrack("c"), a}) list->addTrack(t);
    ASSERT_EQ(notices.changes.size(), 5u);
    EXPECT_EQ(notices.changes[4].kind, ChangeKind::Insertion);
    EXPECT_EQ(notices.changes[4].indexes, std::vector<std::size_t>{4});

    // Entries are copies: changing the caller's track leaves them alone.
    a->setObject(Value("changed"), "Name");
    EXPECT_EQ(list->tracks()[0]->name(), "a");
    EXPECT_NE(list->tracks()[0].get(), a.get());
    EXPECT_TRUE(list->containsTrack(a.get()));

    // A move replaces everything from the lower index to the end.
    notices.changes.clear();
    list->moveTrackAtIndex(1, 3);
    ASSERT_EQ(notices.changes.size(), 1u);
    EXPECT_EQ(notices.changes[0].kind, ChangeKind::Replacement);
    EXPECT_EQ(notices.changes[0].indexes, (std::vector<std::size_t>{1, 2, 3, 4}));
    EXPECT_EQ(list->tracks()[3]->name(), "b");

    // Every equal entry goes, one removal each; the media object leaves with the last.
    notices.changes.clear();
    list->removeTrack(*fileTrack("a"));
    EXPECT_EQ(notices.changes.size(), 3u);
    for (const Change& c : notices.changes) EXPECT_EQ(c.kind, ChangeKind::Removal);
    EXPECT_EQ(list->count(), 2u);
    EXPECT_FALSE(list->containsTrack(a.get()));
    EXPECT_TRUE(list->containsTrack(b.get()));

    // The caller's own objects, several at once.
    notices.changes.clear();
    auto d = fileTrack("d"), e = fileTrack("e");
    list->insertTracks({d, e}, {0, 3});
    ASSERT_EQ(notices.changes.size(), 1u);
    EXPECT_EQ(notices.changes[0].indexes, (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(list->tracks()[0].get(), d.get());
    EXPECT_EQ(list->tracks()[3].get(), e.get());

    // Removing a given list removes its members in one change; the own array clears the list.
    notices.changes.clear();
    list->removeTrackList({fileTrack("d"), fileTrack("c")});
    ASSERT_EQ(notices.changes.size(), 1u);
    EXPECT_EQ(notices.changes[0].indexes, (std::vector<std::size_t>{0, 1}));
    notices.changes.clear();
    list->removeTrackList(list->tracks());
    ASSERT_EQ(notices.changes.size(), 1u);
    EXPECT_EQ(notices.changes[0].kind, ChangeKind::Setting);
    EXPECT_EQ(list->count(), 0u);
    EXPECT_FALSE(list->containsTrack(b.get()));
}

TEST(QOAbstractTrackList, MediaObjectsSetLaterJoinAndDuplicatesStay) {
    TempFolder folder;
    auto list = make<QOAbstractTrackList>();
    EXPECT_FALSE(list->containsTrack(fileTrack("x").get()));  // before the first load
    auto late = make<MXTMediaDocumentTrack>();
    list->insertTracks({late}, {0});
    auto document = make<PVMediaDocument>(Url::fileURL(folder / "late.m4a"));
    EXPECT_FALSE(list->containsMediaObject(document.get()));
    late->setMediaObject(document);
    EXPECT_TRUE(list->containsMediaObject(document.get()));

    auto twice = fileTrack("twice");
    list->addTrack(twice);
    list->addTrack(twice);
    list->removeObjectFromTracksAtIndex(1);
    EXPECT_TRUE(list->containsTrack(twice.get()));
    list->removeMediaObject(twice->mediaObject().get());
    EXPECT_FALSE(list->containsTrack(twice.get()));
    EXPECT_EQ(list->count(), 1u);
}

TEST(QOAbstractTrackList, IndexesOutsideTheListChangeNothing) {
    auto list = make<QOAbstractTrackList>();
    list->addTrackList({fileTrack("a"), fileTrack("b")});
    Notices notices(*list);
    test::LogCapture log;
    list->insertObject(fileTrack("c"), 3);
    list->removeObjectFromTracksAtIndex(2);
    list->removeTracksAtIndexes({1, 5});
    list->moveTrackAtIndex(0, 2);
    list->moveTrackAtIndex(7, 0);
    list->insertTracks({fileTrack("d")}, {4});
    list->insertTracks({fileTrack("d")}, {});
    EXPECT_EQ(log.lines.size(), 7u);
    for (const auto& line : log.lines) EXPECT_TRUE(line.starts_with("Error: ")) << line;
    EXPECT_TRUE(notices.changes.empty());
    ASSERT_EQ(list->count(), 2u);
    EXPECT_EQ(list->tracks()[1]->name(), "b");
}

}  // namespace
}  // namespace mixlo
